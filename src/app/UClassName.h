#pragma once

#include <QString>
#include <typeinfo>

// The run-time class name of an object, as descriptions and cast errors show it
// ("TPartRowDataReader"); classes in a namespace keep their qualification.
QString ClassNameOf(const std::type_info& type);

template <class T> QString ClassNameOf(const T& object) {
    return ClassNameOf(typeid(object));
}
