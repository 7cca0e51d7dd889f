#pragma once
// Key and filter expressions over a record: field names (any case), "..." and '...' literals,
// numbers, UPPER(text), STR(number[, length[, decimals]]), + (joins texts, adds numbers), one
// comparison (= <> # < > <= >=) and parentheses. Types are fixed when compiling, so a key always
// has the same width.
#include "DbfLayout.h"

#include <cstdint>
#include <string>
#include <vector>

class Expression {
public:
    enum class Type { Text, Number, Logical };

    // XB_OK, or XB_ERR_EXPRESSION for text that cannot be parsed, names a missing or memo field,
    // or mixes types.
    int Compile(const std::string& text, const std::vector<FieldInfo>& fields);

    Type ResultType() const { return m_nodes.empty() ? Type::Logical : m_nodes[m_root].type; }
    // Width of a text result, in bytes.
    size_t Width() const { return m_nodes.empty() ? 0 : m_nodes[m_root].width; }
    // Evaluates over a whole record (deletion flag first). A text result has exactly Width() bytes.
    std::string Text(const uint8_t* record) const;
    bool Logical(const uint8_t* record) const;

private:
    enum class Op { Field, TextLiteral, NumberLiteral, Upper, Str, Join, Add, Compare };
    struct Node {
        Op op = Op::Field;
        Type type = Type::Text;
        size_t width = 0; // text results
        int a = -1, b = -1; // operands
        const FieldInfo* field = nullptr;
        std::string text; // literal, or the comparison operator
        double number = 0; // literal
        int length = 0, decimals = 0; // STR
    };
    struct Value {
        std::string text;
        double number = 0;
        bool logical = false;
    };
    friend class ExpressionParser;

    Value Evaluate(int node, const uint8_t* record) const;

    std::vector<Node> m_nodes;
    int m_root = 0;
};

// The decimal text of a number right-aligned in `length` characters with `decimals` places, or
// asterisks when it does not fit (as xBase shows an overflowing number).
std::string FormatNumber(double value, int length, int decimals);
// The number that a numeric field's text holds (blanks around it; 0 for none).
double ParseNumber(const char* text, size_t length);
