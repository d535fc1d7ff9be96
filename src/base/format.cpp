// Fortran-style formatted and list-directed lines (see format.h).
//
// A stored format is parsed into a flat list of items (repeat counts and
// parenthesised groups are expanded), then applied to the values of one write.
// Numbers are rounded by the C library's exact decimal conversion (correct
// rounding of the binary value, ties to even), as gfortran does.
//
// Programming errors (a malformed format, a value of the wrong kind for its
// descriptor, values left over for a format without data descriptors) throw
// std::invalid_argument naming the format.
#include "base/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Field rendering

std::string stars(int w) { return std::string(static_cast<size_t>(w > 0 ? w : 1), '*'); }

// snprintf of one precision and one double into a string of the needed size.
std::string c_format(const char* cfmt, int prec, double x) {
  char small[128];
  int n = std::snprintf(small, sizeof small, cfmt, prec, x);
  if (n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), cfmt, prec, x);
  big.resize(static_cast<size_t>(n));
  return big;
}

// Right-justifies s in w columns; asterisks when it does not fit. w == 0 means
// the minimal width (I0, F0.d).
std::string justify(const std::string& s, int w) {
  if (w == 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

std::string render_int(int64_t v, int w, int m) {
  // Magnitude digits without overflow for INT64_MIN.
  uint64_t mag = v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string digits = (mag == 0 && m == 0) ? std::string() : std::to_string(mag);
  if (m > 0 && static_cast<int>(digits.size()) < m)
    digits.insert(0, static_cast<size_t>(m) - digits.size(), '0');
  if (v < 0) digits.insert(0, 1, '-');
  if (w == 0 && digits.empty()) return " ";
  return justify(digits, w);
}

// NaN and infinities, as gfortran writes them: right-justified "NaN",
// "Infinity" (or "Inf" when the field is narrow), with the sign of a negative
// infinity when it fits.
std::string render_nonfinite(double v, int w) {
  if (std::isnan(v)) return w == 0 ? std::string("NaN") : justify("NaN", w);
  bool neg = std::signbit(v);
  std::string body;
  if (w == 0 || w >= 8 + (neg ? 1 : 0))
    body = "Infinity";
  else
    body = "Inf";
  if (neg) body.insert(0, 1, '-');
  return w == 0 ? body : justify(body, w);
}

// Fw.d. A 0 always stands before the point when the magnitude is below 1: a
// value that fits only without it gets asterisks.
std::string render_f(double v, int w, int d) {
  if (!std::isfinite(v)) return render_nonfinite(v, w);
  std::string s = c_format("%#.*f", d, std::fabs(v));
  if (std::signbit(v)) s.insert(0, 1, '-');
  return justify(s, w);
}

// Exponent form of Gw.d (ew = 0: the standard E+xx, or +xxx without the
// letter for a three-digit exponent; ew = 3: E+xxx as in G25.16E3).
// digits holds the d significant digits, e10 the exponent of 0.digits.
std::string exp_form(bool neg, const std::string& digits, int e10, int w, int ew) {
  std::string s = neg ? "-0." : "0.";
  s += digits;
  int ae = e10 < 0 ? -e10 : e10;
  char sign = e10 < 0 ? '-' : '+';
  char buf[16];
  if (ew == 3 || ae > 99)
    std::snprintf(buf, sizeof buf, "%s%c%03d", ew == 3 ? "E" : "", sign, ae);
  else
    std::snprintf(buf, sizeof buf, "E%c%02d", sign, ae);
  s += buf;
  return justify(s, w);
}

// Gw.d; ew = 0 for the standard descriptor (4 trailing blanks in fixed form),
// ew = 3 for the list-directed double (5 trailing blanks, E+xxx).
std::string render_g(double v, int w, int d, int ew) {
  if (!std::isfinite(v)) return render_nonfinite(v, w);
  int nb = ew == 3 ? 5 : 4;
  if (w - nb < 1) return stars(w);
  if (v == 0.0) {
    std::string f = render_f(v, w - nb, d - 1);
    if (f[0] == '*') return stars(w);
    return f + std::string(static_cast<size_t>(nb), ' ');
  }
  // b is "D.DDDDe+XX" (or "De+XX" for d == 1).
  const std::string b = c_format("%.*e", d - 1, std::fabs(v));
  size_t epos = b.find('e');
  int x = std::atoi(b.c_str() + epos + 1);  // N = D.DDD x 10^x
  if (x >= -1 && x <= d - 1) {
    int k = x + 1;  // digits of N before the point
    std::string f = render_f(v, w - nb, d - k);
    if (f[0] == '*') return stars(w);  // the whole field, as gfortran does
    return f + std::string(static_cast<size_t>(nb), ' ');
  }
  std::string digits;
  for (size_t i = 0; i < epos; ++i)
    if (b[i] != '.') digits += b[i];
  return exp_form(std::signbit(v), digits, x + 1, w, ew);
}

std::string render_l(bool v, int w) {
  if (w <= 0) return v ? "T" : "F";
  return std::string(static_cast<size_t>(w - 1), ' ') + (v ? 'T' : 'F');
}

std::string render_a(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<size_t>(w)));
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + std::string(s);
}

// ---------------------------------------------------------------------------
// Format parsing

struct Item {
  enum class K { quote, x, slash, i, f, g, l, a };
  K k = K::x;
  int w = 0;   // width (A: -1 for the full length)
  int m = -1;  // I: minimum digits; F, G: digits d
  std::string text;
  bool is_data() const { return k == K::i || k == K::f || k == K::g || k == K::l || k == K::a; }
};

[[noreturn]] void bad_format(std::string_view fmt, const std::string& why) {
  throw std::invalid_argument("format \"" + std::string(fmt) + "\": " + why);
}

class Parser {
 public:
  explicit Parser(std::string_view f) : f_(f) {}

  std::vector<Item> parse() {
    std::vector<Item> out;
    skip_blanks();
    if (p_ < f_.size() && f_[p_] == '(') {
      ++p_;
      parse_list(out, true);
      skip_blanks();
      if (p_ != f_.size()) fail("text after the closing parenthesis");
    } else {
      parse_list(out, false);
    }
    return out;
  }

 private:
  std::string_view f_;
  size_t p_ = 0;

  [[noreturn]] void fail(const std::string& why) {
    bad_format(f_, why + " at position " + std::to_string(p_ + 1));
  }

  void skip_blanks() {
    while (p_ < f_.size() && (f_[p_] == ' ' || f_[p_] == '\t')) ++p_;
  }

  bool peek_digit() {
    skip_blanks();
    return p_ < f_.size() && f_[p_] >= '0' && f_[p_] <= '9';
  }

  int read_int() {
    if (!peek_digit()) fail("number expected");
    long v = 0;
    while (true) {
      skip_blanks();
      if (p_ >= f_.size() || f_[p_] < '0' || f_[p_] > '9') break;
      v = v * 10 + (f_[p_++] - '0');
      if (v > 100000) fail("number too large");
    }
    return static_cast<int>(v);
  }

  // Reads ".n" if present; returns -1 otherwise.
  int read_dot_int() {
    skip_blanks();
    if (p_ < f_.size() && f_[p_] == '.') {
      ++p_;
      return read_int();
    }
    return -1;
  }

  std::string read_quoted() {
    char q = f_[p_++];
    std::string s;
    while (true) {
      if (p_ >= f_.size()) fail("unterminated quoted piece");
      char c = f_[p_++];
      if (c == q) {
        if (p_ < f_.size() && f_[p_] == q) {  // doubled quote: one quote
          s += q;
          ++p_;
          continue;
        }
        return s;
      }
      s += c;
    }
  }

  static void append_repeated(std::vector<Item>& out, const std::vector<Item>& part, int r) {
    for (int i = 0; i < r; ++i) out.insert(out.end(), part.begin(), part.end());
  }

  // Parses items up to the closing parenthesis (in_group) or the end.
  void parse_list(std::vector<Item>& out, bool in_group) {
    while (true) {
      skip_blanks();
      if (p_ >= f_.size()) {
        if (in_group) fail("missing closing parenthesis");
        return;
      }
      char c = f_[p_];
      if (c == ',') {
        ++p_;
        continue;
      }
      if (c == ')') {
        if (!in_group) fail("unbalanced closing parenthesis");
        ++p_;
        return;
      }
      if (c == '\'' || c == '"') {
        Item it;
        it.k = Item::K::quote;
        it.text = read_quoted();
        out.push_back(std::move(it));
        continue;
      }
      int r = -1;
      if (peek_digit()) {
        r = read_int();
        skip_blanks();
        if (p_ >= f_.size()) fail("descriptor expected after a count");
        c = f_[p_];
      }
      if (c == '(') {
        ++p_;
        std::vector<Item> part;
        parse_list(part, true);
        append_repeated(out, part, r < 0 ? 1 : r);
        continue;
      }
      if (c == '/') {
        ++p_;
        Item it;
        it.k = Item::K::slash;
        append_repeated(out, {it}, r < 0 ? 1 : r);
        continue;
      }
      char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      ++p_;
      Item it;
      switch (u) {
        case 'X':
          it.k = Item::K::x;
          it.w = r < 0 ? 1 : r;
          out.push_back(it);
          continue;
        case 'I':
          it.k = Item::K::i;
          it.w = read_int();
          it.m = read_dot_int();
          break;
        case 'F':
        case 'G':
          it.k = u == 'F' ? Item::K::f : Item::K::g;
          it.w = read_int();
          it.m = read_dot_int();
          if (it.m < 0) fail(std::string(1, u) + " needs w.d");
          if (u == 'G' && (it.m < 1 || it.w == 0)) fail("G needs w > 0 and d >= 1");
          break;
        case 'L':
          it.k = Item::K::l;
          it.w = read_int();
          break;
        case 'A':
          it.k = Item::K::a;
          it.w = peek_digit() ? read_int() : -1;
          break;
        default:
          --p_;
          fail(std::string("unsupported descriptor '") + c + "'");
      }
      if (r == 0) fail("repeat count 0");
      append_repeated(out, {it}, r < 0 ? 1 : r);
    }
  }
};

std::string render_value(const Item& it, const FVal& v, std::string_view fmt) {
  using K = FVal::Kind;
  switch (it.k) {
    case Item::K::i:
      if (v.kind != K::integer) bad_format(fmt, "I descriptor given a non-integer value");
      return render_int(v.i, it.w, it.m);
    case Item::K::f:
    case Item::K::g: {
      double x;
      if (v.kind == K::real)
        x = v.d;
      else if (v.kind == K::integer)
        x = static_cast<double>(v.i);
      else
        bad_format(fmt, "F/G descriptor given a non-numeric value");
      return it.k == Item::K::f ? render_f(x, it.w, it.m) : render_g(x, it.w, it.m, 0);
    }
    case Item::K::l:
      if (v.kind != K::logical) bad_format(fmt, "L descriptor given a non-logical value");
      return render_l(v.l, it.w);
    case Item::K::a:
      if (v.kind != K::text) bad_format(fmt, "A descriptor given a non-text value");
      return render_a(v.s, it.w);
    default:
      return {};
  }
}

// List-directed field of one item (without the separating blank).
std::string list_field(const FVal& v) {
  switch (v.kind) {
    case FVal::Kind::text:
      return std::string(v.s);
    case FVal::Kind::integer:
      return render_int(v.i, 12, -1);
    case FVal::Kind::real:
      return render_g(v.d, 25, 16, 3);
    case FVal::Kind::logical:
      return v.l ? "T" : "F";
  }
  return {};
}

}  // namespace

std::string fmt_lines(std::string_view format, std::span<const FVal> values) {
  const std::vector<Item> items = Parser(format).parse();
  bool has_data = false;
  for (const Item& it : items) has_data = has_data || it.is_data();
  if (!has_data && !values.empty()) bad_format(format, "values given but no data descriptor");

  std::string out, line;
  size_t vi = 0;
  while (true) {
    bool ran_out = false;
    for (const Item& it : items) {
      if (it.is_data()) {
        if (vi == values.size()) {
          ran_out = true;
          break;
        }
        line += render_value(it, values[vi++], format);
        continue;
      }
      switch (it.k) {
        case Item::K::quote:
          line += it.text;
          break;
        case Item::K::x:
          line.append(static_cast<size_t>(it.w), ' ');
          break;
        case Item::K::slash:
          out += line;
          out += '\n';
          line.clear();
          break;
        default:
          break;
      }
    }
    if (ran_out || vi == values.size()) break;
    // Format reversion: the line ends, the format starts again.
    out += line;
    out += '\n';
    line.clear();
  }
  out += line;
  out += '\n';
  return out;
}

std::string fmt_lines(std::string_view format, std::initializer_list<FVal> values) {
  return fmt_lines(format, std::span<const FVal>(values.begin(), values.size()));
}

std::string list_lines(std::initializer_list<FVal> items) {
  return list_lines(std::span<const FVal>(items.begin(), items.size()));
}

std::string fmt_field(std::string_view format, FVal value) {
  std::string line = fmt_lines(format, {value});
  line.pop_back();
  return line;
}

std::string list_lines(std::span<const FVal> items) {
  constexpr size_t limit = 80;  // a line never reaches 80 characters
  std::string out;
  std::string line = " ";
  bool first = true, prev_text = false;
  for (const FVal& v : items) {
    const bool is_text = v.kind == FVal::Kind::text;
    std::string field = list_field(v);
    size_t sep = (first || (prev_text && is_text)) ? 0 : 1;
    if (!first && line.size() + sep + field.size() >= limit) {
      out += line;
      out += '\n';
      line.assign(1, ' ');
      sep = 0;
    }
    line.append(sep, ' ');
    line += field;
    first = false;
    prev_text = is_text;
  }
  out += line;
  out += '\n';
  return out;
}
