// Small builders shared by the layer's tests.
#pragma once

#include <tdr/dtl/errors.h>

#include <gtest/gtest.h>

#include <functional>

namespace dtl_test {

inline dtl::timestamp_t Ts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, unsigned fraction = 0) {
    dtl::timestamp_t t = {};
    t.year = SQLSMALLINT(y);
    t.month = SQLUSMALLINT(mo);
    t.day = SQLUSMALLINT(d);
    t.hour = SQLUSMALLINT(h);
    t.minute = SQLUSMALLINT(mi);
    t.second = SQLUSMALLINT(s);
    t.fraction = fraction;
    return t;
}

// The message of the VariantException an action raises (checking its method text), or
// "no error".
inline dtl::tstring VariantError(const std::function<void()>& action, const char* method) {
    try {
        action();
    } catch (const dtl::VariantException& ex) {
        EXPECT_EQ(ex.Method(), method);
        return ex.Message();
    }
    return "no error";
}

}  // namespace dtl_test
