#include <tdr/pumpcatalog/calcs/curve_point_adapter.h>

#include <gtest/gtest.h>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;

TEST(CurvePoint, Placeholder) { EXPECT_EQ(curve_point(), curve_point()); }
