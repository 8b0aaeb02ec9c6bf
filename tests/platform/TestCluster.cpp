#include "support/UTestCluster.h"

#include <gtest/gtest.h>

// The test cluster itself: reachable, UTF-8, and each TTestDatabase is its own.
TEST(TestCluster, FreshDatabaseIsReachableAndUtf8) {
    TTestDatabase db;
    EXPECT_EQ(db.Scalar("select pg_encoding_to_char(encoding) from pg_database where datname = current_database()"), "UTF8");
    db.Exec("create table t(a int)");
    TTestDatabase other;
    EXPECT_EQ(other.Scalar("select count(*) from pg_class where relname = 't'"), "0");
}
