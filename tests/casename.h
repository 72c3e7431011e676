// Names a parameterised test case after its table row's Name field.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <typename Row> std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.Name;
    }
};
