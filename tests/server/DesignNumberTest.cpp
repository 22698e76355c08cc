// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the numbers users typed: decimal point or comma, nothing else that is not a finite number.

#include "server/document/DesignNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using sorvex::power::DesignNumber;

struct NumberText {
    const char* text;
    std::optional<double> value;
};

void PrintTo(const NumberText& row, std::ostream* os) {
    *os << '"' << row.text << '"';
}

class DesignNumberTest : public ::testing::TestWithParam<NumberText> {};

TEST_P(DesignNumberTest, ReadsOnlyDecimalNumbers) {
    const NumberText& row = GetParam();
    const std::optional<double> read = DesignNumber::parse(row.text);
    ASSERT_EQ(read.has_value(), row.value.has_value()) << '"' << row.text << '"';
    if (row.value) {
        EXPECT_EQ(*read, *row.value) << '"' << row.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DesignNumberTest,
    ::testing::Values(NumberText{"0.05", 0.05}, NumberText{"1,5", 1.5}, NumberText{"0,975", 0.975},
                      NumberText{" 2\t", 2.0}, NumberText{"+3", 3.0}, NumberText{"-1e3", -1000.0},
                      NumberText{"2,5E-3", 0.0025}, NumberText{".5", 0.5}, NumberText{"5.", 5.0},
                      NumberText{"007", 7.0}, NumberText{"1e-400", 0.0}, NumberText{"0.000e999999", 0.0},
                      NumberText{"", std::nullopt}, NumberText{"  ", std::nullopt},
                      NumberText{"abc", std::nullopt}, NumberText{"1.000,5", std::nullopt},
                      NumberText{"1,000.5", std::nullopt}, NumberText{"1.2.3", std::nullopt},
                      NumberText{"0x10", std::nullopt}, NumberText{"inf", std::nullopt},
                      NumberText{"nan", std::nullopt}, NumberText{"1e", std::nullopt},
                      NumberText{"e5", std::nullopt}, NumberText{"--1", std::nullopt},
                      NumberText{"1 2", std::nullopt}, NumberText{"1e400", std::nullopt},
                      NumberText{"1_000", std::nullopt}, NumberText{",", std::nullopt}));

TEST(DesignNumberWholeTest, TellsWholeNumbers) {
    EXPECT_TRUE(DesignNumber::isWhole(20.0));
    EXPECT_TRUE(DesignNumber::isWhole(1e12));
    EXPECT_FALSE(DesignNumber::isWhole(2.5));
    EXPECT_FALSE(DesignNumber::isWhole(1e-9));
}

} // namespace
