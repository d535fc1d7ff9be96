// Fortran-style formatted and list-directed lines.
//   std::string fmt_lines(std::string_view format, std::span<const FVal> values)
//   std::string fmt_lines(std::string_view format, std::initializer_list<FVal> values)
//     Renders one write through a stored format such as
//     "(/,' tevak_actdif_mpi: icall, mstot =',2I6,6X,'ltest =',L2)": quoted
//     pieces (' or "), nX, Iw, Iw.m, Fw.d, Gw.d, Lw, A, Aw, /, repeat counts and
//     parenthesised groups, asterisks on overflow, format reversion. Every line
//     of the result ends with '\n'.
//   std::string fmt_field(std::string_view format, FVal value)
//     One write of one value as text to build on (a file name, a message
//     part): the single line without its line end.
//   std::string list_lines(std::initializer_list<FVal> items)
//   std::string list_lines(std::span<const FVal> items)
//     A list-directed write: leading blank, integers in 12 columns, doubles as
//     G25.16 with a three-digit exponent, the 80-column wrap.
// No communication.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

struct FVal {
  enum class Kind { integer, real, logical, text };
  Kind kind;
  int64_t i = 0;
  double d = 0.0;
  bool l = false;
  std::string_view s;
  FVal(int v) : kind(Kind::integer), i(v) {}
  FVal(long v) : kind(Kind::integer), i(v) {}
  FVal(long long v) : kind(Kind::integer), i(v) {}
  FVal(double v) : kind(Kind::real), d(v) {}
  FVal(bool v) : kind(Kind::logical), l(v) {}
  FVal(const char* v) : kind(Kind::text), s(v) {}
  FVal(std::string_view v) : kind(Kind::text), s(v) {}
  FVal(const std::string& v) : kind(Kind::text), s(v) {}
};

std::string fmt_lines(std::string_view format, std::span<const FVal> values);
std::string fmt_lines(std::string_view format, std::initializer_list<FVal> values = {});
std::string fmt_field(std::string_view format, FVal value);
std::string list_lines(std::initializer_list<FVal> items);
std::string list_lines(std::span<const FVal> items);
