#include "Expression.h"

#include "Names.h"
#include "xbtables/xbtables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxWidth = 240;
// Bounds that keep parsing and evaluation shallow whatever an index file holds.
constexpr size_t kMaxNodes = 256;
constexpr int kMaxNesting = 32;

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

// A recursive-descent parser that appends nodes and records the first failure.
class ExpressionParser {
public:
    ExpressionParser(const std::string& text, const std::vector<FieldInfo>& fields, Expression& out)
        : m_text(text)
        , m_fields(fields)
        , m_out(out)
    {
    }

    bool Run()
    {
        int root = Comparison();
        Blanks();
        if (m_pos != m_text.size() || root < 0)
            return false;
        m_out.m_root = root;
        return true;
    }

private:
    using Node = Expression::Node;
    using Op = Expression::Op;
    using Type = Expression::Type;

    void Blanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    bool Take(const char* token)
    {
        Blanks();
        size_t n = std::strlen(token);
        if (m_text.compare(m_pos, n, token) != 0)
            return false;
        m_pos += n;
        return true;
    }
    int Add(Node n)
    {
        if (m_out.m_nodes.size() >= kMaxNodes)
            return -1;
        if (n.type == Type::Text && (n.width == 0 || n.width > kMaxWidth))
            return -1;
        m_out.m_nodes.push_back(std::move(n));
        return static_cast<int>(m_out.m_nodes.size() - 1);
    }
    static Node Make(Op op, Type type)
    {
        Node n;
        n.op = op;
        n.type = type;
        return n;
    }
    const Node& At(int i) const { return m_out.m_nodes[static_cast<size_t>(i)]; }

    int Comparison()
    {
        if (++m_depth > kMaxNesting)
            return -1;
        int result = ComparisonBody();
        --m_depth;
        return result;
    }

    int ComparisonBody()
    {
        int left = Sum();
        if (left < 0)
            return -1;
        static const char* const ops[] = {"<=", ">=", "<>", "!=", "#", "=", "<", ">"};
        for (const char* op : ops) {
            if (!Take(op))
                continue;
            int right = Sum();
            if (right < 0 || At(left).type != At(right).type || At(left).type == Type::Logical)
                return -1;
            Node n = Make(Op::Compare, Type::Logical);
            n.a = left;
            n.b = right;
            n.text = op;
            return Add(n);
        }
        return left;
    }

    int Sum()
    {
        int left = Primary();
        while (left >= 0 && Take("+")) {
            int right = Primary();
            if (right < 0 || At(left).type != At(right).type || At(left).type == Type::Logical)
                return -1;
            Node n = Make(At(left).type == Type::Text ? Op::Join : Op::Add, At(left).type);
            n.width = At(left).width + At(right).width;
            n.a = left;
            n.b = right;
            left = Add(n);
        }
        return left;
    }

    int Primary()
    {
        Blanks();
        if (m_pos >= m_text.size())
            return -1;
        char c = m_text[m_pos];
        if (c == '(') {
            ++m_pos;
            int inner = Comparison();
            return inner >= 0 && Take(")") ? inner : -1;
        }
        if (c == '"' || c == '\'') {
            size_t end = m_text.find(c, m_pos + 1);
            if (end == std::string::npos)
                return -1;
            Node n = Make(Op::TextLiteral, Type::Text);
            n.text = m_text.substr(m_pos + 1, end - m_pos - 1);
            n.width = n.text.size();
            m_pos = end + 1;
            return Add(n);
        }
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            return NumberLiteral();
        size_t start = m_pos;
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
            ++m_pos;
        std::string name = m_text.substr(start, m_pos - start);
        if (name.empty())
            return -1;
        if (Take("("))
            return Function(name);
        return FieldRef(name);
    }

    int NumberLiteral()
    {
        const char* begin = m_text.c_str() + m_pos;
        char* end = nullptr;
        double value = std::strtod(begin, &end);
        if (end == begin)
            return -1;
        m_pos += static_cast<size_t>(end - begin);
        Node n = Make(Op::NumberLiteral, Type::Number);
        n.number = value;
        return Add(n);
    }

    // A whole number literal inside STR()'s argument list.
    bool Count(int& out)
    {
        int node = NumberLiteral();
        if (node < 0)
            return false;
        double v = At(node).number;
        m_out.m_nodes.pop_back();
        if (v < 0 || v > static_cast<double>(kMaxWidth) || v != static_cast<int>(v))
            return false;
        out = static_cast<int>(v);
        return true;
    }

    int Function(const std::string& name)
    {
        int arg = Comparison();
        if (arg < 0)
            return -1;
        if (SameName(name, "UPPER")) {
            if (At(arg).type != Type::Text || !Take(")"))
                return -1;
            Node n = Make(Op::Upper, Type::Text);
            n.width = At(arg).width;
            n.a = arg;
            return Add(n);
        }
        if (SameName(name, "STR")) {
            Node n = Make(Op::Str, Type::Text);
            n.length = 10;
            if (At(arg).type != Type::Number)
                return -1;
            if (Take(",")) {
                Blanks();
                if (!Count(n.length))
                    return -1;
                if (Take(",")) {
                    Blanks();
                    if (!Count(n.decimals))
                        return -1;
                }
            }
            if (!Take(")") || n.length < 1 || (n.decimals > 0 && n.decimals >= n.length - 1))
                return -1;
            n.width = static_cast<size_t>(n.length);
            n.a = arg;
            return Add(n);
        }
        return -1;
    }

    int FieldRef(const std::string& name)
    {
        for (const FieldInfo& f : m_fields) {
            if (!SameName(f.name, name))
                continue;
            if (f.IsMemo())
                return -1;
            Node n = Make(Op::Field, f.IsNumeric() ? Type::Number : Type::Text);
            n.field = &f;
            n.width = f.length;
            return Add(n);
        }
        return -1;
    }

    const std::string& m_text;
    const std::vector<FieldInfo>& m_fields;
    Expression& m_out;
    size_t m_pos = 0;
    int m_depth = 0;
};

int Expression::Compile(const std::string& text, const std::vector<FieldInfo>& fields)
{
    m_nodes.clear();
    m_root = 0;
    ExpressionParser parser(text, fields, *this);
    if (!parser.Run()) {
        m_nodes.clear();
        return XB_ERR_EXPRESSION;
    }
    return XB_OK;
}

std::string Expression::Text(const uint8_t* record) const
{
    if (m_nodes.empty())
        return {};
    return Evaluate(m_root, record).text;
}

bool Expression::Logical(const uint8_t* record) const
{
    return m_nodes.empty() || Evaluate(m_root, record).logical;
}

Expression::Value Expression::Evaluate(int index, const uint8_t* record) const
{
    const Node& n = m_nodes[static_cast<size_t>(index)];
    Value v;
    switch (n.op) {
    case Op::Field: {
        const char* bytes = reinterpret_cast<const char*>(record + n.field->offset);
        if (n.type == Type::Number)
            v.number = ParseNumber(bytes, n.field->length);
        else
            v.text.assign(bytes, n.field->length);
        break;
    }
    case Op::TextLiteral:
        v.text = n.text;
        break;
    case Op::NumberLiteral:
        v.number = n.number;
        break;
    case Op::Upper:
        v.text = UpperName(Evaluate(n.a, record).text);
        break;
    case Op::Str:
        v.text = FormatNumber(Evaluate(n.a, record).number, n.length, n.decimals);
        break;
    case Op::Join:
        v.text = Evaluate(n.a, record).text + Evaluate(n.b, record).text;
        break;
    case Op::Add:
        v.number = Evaluate(n.a, record).number + Evaluate(n.b, record).number;
        break;
    case Op::Compare: {
        Value a = Evaluate(n.a, record), b = Evaluate(n.b, record);
        int c;
        if (m_nodes[static_cast<size_t>(n.a)].type == Type::Number) {
            c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        } else {
            // Texts compare as if the shorter were padded with blanks, so trailing blanks never count.
            size_t width = std::max(a.text.size(), b.text.size());
            a.text.resize(width, ' ');
            b.text.resize(width, ' ');
            c = std::memcmp(a.text.data(), b.text.data(), width);
        }
        const std::string& op = n.text;
        v.logical = op == "=" ? c == 0
            : op == "<"       ? c < 0
            : op == ">"       ? c > 0
            : op == "<="      ? c <= 0
            : op == ">="      ? c >= 0
                              : c != 0;
        break;
    }
    }
    return v;
}

std::string FormatNumber(double value, int length, int decimals)
{
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%*.*f", length, decimals, value);
    if (n < 0 || n > length)
        return std::string(static_cast<size_t>(length), '*');
    return std::string(buffer, static_cast<size_t>(n));
}

double ParseNumber(const char* text, size_t length)
{
    char buffer[64];
    size_t n = 0;
    for (size_t i = 0; i < length && n + 1 < sizeof buffer; ++i) {
        if (text[i] != ' ')
            buffer[n++] = text[i];
    }
    buffer[n] = 0;
    return std::strtod(buffer, nullptr);
}
