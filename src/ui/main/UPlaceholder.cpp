// Keeps the GUI library non-empty until the first window lands.
namespace {
[[maybe_unused]] int placeholder = 0;
}
