#pragma once
// FormulaToken: one token of a Calculated field's formula (a number, a field's value, an operator
// or a parenthesis). A formula is evaluated in a fixed array of kFormulaTokens tokens; a token
// with both flags 0 is empty.

#include <cstdint>

namespace kelvra {

inline constexpr int kFormulaTokens = 524;
inline constexpr int kFormulaSize = 524;

struct FormulaToken {
    uint8_t isOperator { 0 }; // an operator or a parenthesis
    uint8_t isValue { 0 };
    char op { 0 }; // '+', '-', '*', '/', '(' or ')'
    double value { 0.0 };
};

// Results of an evaluation.
namespace FormulaResult {
inline constexpr int32_t Ok = 1;
inline constexpr int32_t Invalid = 0;
inline constexpr int32_t NoSuchField = -1;
inline constexpr int32_t NotNumeric = -2;
inline constexpr int32_t CalculatedOrOwn = -3;
inline constexpr int32_t TwoFullStops = -4;
}

} // namespace kelvra
