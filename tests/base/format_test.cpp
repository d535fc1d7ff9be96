// Formatted and list-directed lines.
// Expected texts of the formatted lines were cross-checked with gfortran, except
// that the 0 before the point is never dropped to make a value fit its field.
#include "base/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Splits text at each line end into lines without their line ends, so "\na\n" gives {"", "a"} and
// a blank line stays an empty string. Text after the last line end fails the expectation and is
// left out of the result. Empty input yields no lines.
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  EXPECT_TRUE(cur.empty()) << "output must end with a line end";
  return out;
}

// One value through one descriptor, without the line end.
std::string one(const char* desc, FVal v) {
  // Wraps the descriptor in parentheses to make a one-item format, so "F7.3" becomes "(F7.3)". The
  // line end that each formatted line carries is checked and then removed, so callers compare only
  // the field itself.
  std::string s = fmt_lines(std::string("(") + desc + ")", {v});
  EXPECT_FALSE(s.empty());
  EXPECT_EQ(s.back(), '\n');
  s.pop_back();
  return s;
}

// One real-descriptor entry: the descriptor, the value, and the exact field text, where every
// blank counts toward the width.
struct Case {
  const char* desc;
  double x;
  const char* want;
};

TEST(Format, RealDescriptors) {
  // In fixed form a G field of width w holds an F field of width w-4 followed by four blanks, with
  // d minus k decimals when the value has k digits before the point. For G15.6 of 1536.0, k = 4
  // gives F11.2, "    1536.00", plus four blanks for 15 columns. A value below 0.1, or one that
  // rounds to 10^d or more, takes the exponent form instead, as 0.099999 and 999999.6 show. When
  // the chosen form does not fit, as "-5." in the F2.0 of G6.1, the whole field is asterisks.
  const Case cases[] = {
      // F: rounding, the 0 before the point, minus sign, asterisks.
      {"F7.3", 0.5, "  0.500"},
      {"F4.3", 0.5, "****"},  // the 0 before the point is never dropped
      {"F3.3", 0.5, "***"},
      {"F5.3", -0.5, "*****"},
      {"F6.3", -0.5, "-0.500"},
      {"F7.3", -0.0001, " -0.000"},
      {"F5.2", 0.125, " 0.12"},  // exact tie: to even, as gfortran
      {"F5.2", 0.375, " 0.38"},
      {"F5.0", 0.3, "   0."},
      {"F5.0", 2.5, "   2."},
      {"F7.3", 12345.0, "*******"},
      {"F12.8", 5.6767, "  5.67670000"},
      {"F16.6", 1952718.0 / 16777216.0, "        0.116391"},
      {"F10.4", -123.45678, " -123.4568"},
      // G: N = 0.
      {"G15.5", 0.0, "     0.0000    "},
      {"G14.6", 0.0, "   0.00000    "},
      // G: fixed form with k digits before the point.
      {"G15.5", 1.0, "     1.0000    "},
      {"G15.6", 0.1, "   0.100000    "},
      {"G15.6", 9.99999, "    9.99999    "},
      {"G15.6", 9.9999999, "    10.0000    "},  // N rounds to 10.0000, k = 2
      {"G15.6", 123456.4, "    123456.    "},
      {"G15.6", -2.5, "   -2.50000    "},
      {"G15.6", 1536.0, "    1536.00    "},
      {"G15.5", 0.4567, "    0.45670    "},
      {"G12.4", 0.5, "  0.5000    "},
      {"G12.4", -0.5, " -0.5000    "},
      {"G15.6", 0.09999996, "   0.100000    "},  // N rounds up to 0.1: fixed form
      {"G15.6", -0.09999996, "  -0.100000    "},
      {"G15.6", 999999.4, "    999999.    "},  // N just below 10^6
      // G: exponent form.
      {"G15.6", 0.099999, "   0.999990E-01"},
      {"G15.5", 0.099999, "    0.99999E-01"},
      {"G15.6", 999999.6, "   0.100000E+07"},
      {"G15.6", 1.0e10, "   0.100000E+11"},
      {"G15.6", -1.0e10, "  -0.100000E+11"},
      {"G12.4", 82944.0, "  0.8294E+05"},
      {"G12.4", 41472.0, "  0.4147E+05"},
      {"G16.7", 1.0e-8, "   0.1000000E-07"},
      {"G15.6", 1.0e-100, "   0.100000E-99"},
      {"G15.6", -1.0e100, "  -0.100000+101"},  // three-digit exponent, no E
      {"G15.6", 1.0e-323, "   0.988131-323"},
      {"G10.5", 1.0e10, "**********"},  // the 0 before the point is never dropped
      {"G9.5", 1.0e10, "*********"},
      {"G6.1", -5.0, "******"},  // F2.0 overflows: the whole field
      {"G5.2", -12.0, "*****"},
      {"G8.2", -123.0, "********"},
      {"G9.2", -123.0, "-0.12E+03"},
      {"G6.1", 5.0, "5.    "},
  };
  // The message names the descriptor and the value, so a failing entry of the table can be found.
  for (const Case& c : cases) EXPECT_EQ(one(c.desc, c.x), c.want) << c.desc << " of " << c.x;
}

TEST(Format, NonFinite) {
  // A field wide enough holds "Infinity" with its sign, right-justified. F5.1 is too narrow for
  // the eight letters and gets "Inf" instead.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(one("G15.6", inf), "       Infinity");
  EXPECT_EQ(one("F10.3", -inf), " -Infinity");
  EXPECT_EQ(one("F5.1", inf), "  Inf");
  EXPECT_EQ(one("G15.6", std::nan("")), "            NaN");
}

TEST(Format, IntegerLogicalText) {
  // The digits after the point in Iw.m are a minimum digit count padded with zeros: I6.4 of -7
  // gives "-0007" right-justified in six columns. I3.0 of zero writes no digits, only blanks. A
  // value too wide for its field, sign included, fills it with asterisks. The smallest int is
  // spelled -2147483647 - 1 because 2147483648 does not fit in int. L puts T or F in the last
  // column. A without a width uses the text's length, a wider A pads on the left, and a narrower
  // one keeps the leftmost characters.
  EXPECT_EQ(one("I4.4", 7), "0007");
  EXPECT_EQ(one("I6.4", -7), " -0007");
  EXPECT_EQ(one("I3", -7), " -7");
  EXPECT_EQ(one("I2", 123), "**");
  EXPECT_EQ(one("I1", -1), "*");
  EXPECT_EQ(one("I3.0", 0), "   ");
  EXPECT_EQ(one("I12", 8192), "        8192");
  EXPECT_EQ(one("I12", -2147483647 - 1), " -2147483648");
  EXPECT_EQ(one("I5.5", 53), "00053");
  EXPECT_EQ(one("L2", false), " F");
  EXPECT_EQ(one("L4", true), "   T");
  EXPECT_EQ(one("L1", true), "T");
  EXPECT_EQ(one("A", "abc"), "abc");
  EXPECT_EQ(one("A5", "abc"), "  abc");
  EXPECT_EQ(one("A2", "abc"), "ab");
  EXPECT_EQ(one("A3", "abc"), "abc");
}

TEST(Format, QuotesBlanksAndX) {
  // Inside a quoted piece, a doubled quote of the same kind stands for one quote character. Blanks
  // and commas between pieces separate them without adding output.
  EXPECT_EQ(fmt_lines("('it''s')"), "it's\n");
  EXPECT_EQ(fmt_lines("(\"say \"\"hi\"\"\")"), "say \"hi\"\n");
  EXPECT_EQ(fmt_lines("(\"x\" \"y\")"), "xy\n");  // blanks between pieces print nothing
  EXPECT_EQ(fmt_lines("('a' , 'b')"), "ab\n");
  EXPECT_EQ(fmt_lines("(3X,'a',1X,'b')"), "   a b\n");
  EXPECT_EQ(fmt_lines("(2 I 3)", {1, 2}), "  1  2\n");  // blanks inside descriptors are ignored
  // Lower-case descriptors are accepted. The line is "  1" (I3), "  2.0" (F5.1), "  3.00    "
  // (G10.3 as F6.2 and four blanks), " T" (L2) and "xy" (A2) run together.
  EXPECT_EQ(fmt_lines("(i3,f5.1,g10.3,l2,a2)", {1, 2.0, 3.0, true, "xy"}), "  1  2.0  3.00     Txy\n");
}

TEST(Format, Slashes) {
  // Each slash ends the current line, so a leading slash gives an empty first line and a trailing
  // slash an empty last line. "(/)" gives two line ends: the slash's and the one that closes the
  // format. A count before the slash, as in 2/, repeats it.
  EXPECT_EQ(fmt_lines("(/,'a')"), "\na\n");
  EXPECT_EQ(fmt_lines("('a',/)"), "a\n\n");
  EXPECT_EQ(fmt_lines("(/'a'/)"), "\na\n\n");
  EXPECT_EQ(fmt_lines("('a',2/,'b')"), "a\n\nb\n");
  EXPECT_EQ(fmt_lines("('a',I2,/,'b',I2)", {1, 2}), "a 1\nb 2\n");
  EXPECT_EQ(fmt_lines("(/)"), "\n\n");
}

TEST(Format, RepeatsAndGroups) {
  EXPECT_EQ(fmt_lines("(2I3)", {1, 2}), "  1  2\n");
  // A repeat count applies to a whole parenthesized group. In the nested case I1 writes "1", and
  // the outer group runs twice, each time 1X and then the inner group twice, giving " 2,3," and "
  // 4,5,". Then 'e' follows.
  EXPECT_EQ(fmt_lines("(2(I2,'|'))", {1, 2}), " 1| 2|\n");
  EXPECT_EQ(fmt_lines("(I1,2(1X,2(I1,',')),'e')", {1, 2, 3, 4, 5}), "1 2,3, 4,5,e\n");
  EXPECT_EQ(fmt_lines("(3('ab'))"), "ababab\n");
}

TEST(Format, ValuesRunOut) {
  // The line ends before the first data descriptor left without a value;
  // pieces before it are still written.
  EXPECT_EQ(fmt_lines("('a',I3,'b',I3,'c')", {1}), "a  1b\n");
  EXPECT_EQ(fmt_lines("('a',I3,'b',I3,'c')", {1, 2}), "a  1b  2c\n");
  EXPECT_EQ(fmt_lines("('a',I3)"), "a\n");
  // With no values the first descriptor is already a data descriptor, so nothing is written and
  // the line is empty.
  EXPECT_EQ(fmt_lines("(I3,'a')"), "\n");
  // Only two 14-column fields are written; the unused G14.6 descriptors add no trailing blanks.
  EXPECT_EQ(fmt_lines("(4G14.6)", {1.0, 2.0}), "   1.00000       2.00000    \n");
}

TEST(Format, Reversion) {
  // More values than descriptors: new line, the format again from its start.
  EXPECT_EQ(fmt_lines("('a',I3,'b',I3,'c')", {1, 2, 3}), "a  1b  2c\na  3b\n");
  // The leading slash belongs to the format, so each pass through it starts with an empty line,
  // the reverted pass included: "\nx 1\n" and then "\nx 2\n".
  EXPECT_EQ(fmt_lines("(/,'x',I2)", {1, 2}), "\nx 1\n\nx 2\n");
  EXPECT_EQ(fmt_lines("(2I2)", {1, 2, 3, 4}), " 1 2\n 3 4\n");
}

TEST(Format, ActgatherFourteenLines) {
  // The action report: a quoted piece and 4G14.6 over 54 values.
  std::vector<FVal> v;
  // The 54 values step by 0.001 from 1536.001, so six significant digits show them as 1536.00 up
  // to 1536.05.
  for (int i = 1; i <= 54; ++i) v.emplace_back(1536.0 + i * 0.001);
  auto lines = split_lines(fmt_lines("(\" actgather1:     \",4G14.6)", v));
  // Four values per line gives 13 full lines for 52 values and a 14th with the last two. Reversion
  // repeats the quoted piece at the start of each line.
  ASSERT_EQ(lines.size(), 14u);
  for (size_t k = 0; k < 13; ++k) {
    EXPECT_EQ(lines[k].rfind(" actgather1:     ", 0), 0u) << k;
    // Each full line is the 17-character piece plus four 14-column fields, 73 characters.
    EXPECT_EQ(lines[k].size(), 17u + 4 * 14) << k;
  }
  EXPECT_EQ(lines[0], " actgather1:        1536.00       1536.00       1536.00       1536.00    ");
  EXPECT_EQ(lines[3], " actgather1:        1536.01       1536.01       1536.02       1536.02    ");
  // The last line has only the 53rd and 54th values, so it ends after two fields.
  EXPECT_EQ(lines[13], " actgather1:        1536.05       1536.05    ");
}

TEST(Format, ProgressLine) {
  // The progress line: (A33,2I12,G15.5), 72 characters.
  EXPECT_EQ(fmt_lines("(A33,2I12,G15.5)", {"mpib: nreq,nequi,one:", 1, 8192, 1.0}),
            "            mpib: nreq,nequi,one:           1        8192     1.0000    \n");
  // A33 right-justifies the text: "irpt,iact,acpt:" has 15 characters and so gets 18 leading
  // blanks. The whole line is 33 + 2 × 12 + 15 = 72 columns.
  EXPECT_EQ(fmt_lines("(A33,2I12,G15.5)", {"irpt,iact,acpt:", 3, 1234, 0.4567}),
            "                  irpt,iact,acpt:           3        1234    0.45670    \n");
}

// One console-report row: a label for failure messages, the format, its values, the expected
// lines, and the length of the line that holds the text.
struct LineCase {
  const char* row;
  std::string fmt;
  std::vector<FVal> values;
  std::vector<std::string> want;  // the lines, blank lines included
  size_t text_len;                // documented length of the text line
};

TEST(Format, ConsoleReportLines) {
  const std::vector<LineCase> cases = {
      {"B1",
       "(/,\"MPI tevak_2mpi: \", \"nlat,nhit,beta0,beta1 =\", I2, I3, 2F12.8)",
       {2, 1, 5.6767, 5.7030},
       {"", "MPI tevak_2mpi: nlat,nhit,beta0,beta1 = 2  1  5.67670000  5.70300000"},
       68},
      {"R0", "(/,\"  call write_act_mpi:\")", {}, {"", "  call write_act_mpi:"}, 21},
      {"W1",
       "(/, 2X, \"ACPT,  ACTDIF,\", 4X, \"ACTSUM1,\", 3X, \"ACTSUM2,\", 5X, \"acthw1,\", 5X, \"acthw2:\")",
       {},
       {"", "  ACPT,  ACTDIF,    ACTSUM1,   ACTSUM2,     acthw1,     acthw2:"},
       63},
      {"W2",
       "(F7.3, 5G12.4)",
       {0.0, 0.0, 82944.0, 82944.0, 41472.0, 41472.0},
       {"  0.000   0.000      0.8294E+05  0.8294E+05  0.4147E+05  0.4147E+05"},
       67},
      {"E1", "(/,\" Equilibration started...\")", {}, {"", " Equilibration started..."}, 25},
      {"E2",
       "(/, \" Equilibration, actdif done,\", \" acpt, a0prop =\", F10.4, G15.6)",
       {0.4567, 3072.0},
       {"", " Equilibration, actdif done, acpt, a0prop =    0.4567    3072.00    "},
       68},
      {"T1",
       "(/, 1X, \"irpt,act,actdif,acpt,tsa(1),\", \"tspr(1),tspi(1),tsk1r(1),tsk1i(1):\", /)",
       {},
       {"", " irpt,act,actdif,acpt,tsa(1),tspr(1),tspi(1),tsk1r(1),tsk1i(1):", ""},
       63},
      {"L1",
       "(I6, 4G15.6)",
       {1, 912.345678, 1.23e-12, 0.456, 0.5938},
       {"     1    912.346       0.123000E-11   0.456000       0.593800    "},
       66},
      {"L2",
       "(6X, 4G15.6)",
       {0.0123, -0.00456, 1.5e-3, -2.5e-5},
       {"         0.123000E-01  -0.456000E-02   0.150000E-02  -0.250000E-04"},
       66},
  };
  for (const LineCase& c : cases) {
    auto lines = split_lines(fmt_lines(c.fmt, c.values));
    EXPECT_EQ(lines, c.want) << c.row;
    // A format that starts with a slash makes the first line empty, so the text is on the second
    // line. A trailing slash, as in row T1, adds an empty line after it without changing which
    // line is measured.
    size_t text_line = c.want[0].empty() ? 1 : 0;
    ASSERT_LT(text_line, lines.size()) << c.row;
    EXPECT_EQ(lines[text_line].size(), c.text_len) << c.row;
  }
}

TEST(Format, ActionCheckAndStartUpLines) {
  // 6X writes six blanks between the second integer and the quoted piece, and L2 puts F in the
  // second column.
  EXPECT_EQ(fmt_lines("(/,' tevak_actdif_mpi: icall, mstot =',2I6,6X,'ltest =',L2)", {3, 54, false}),
            "\n tevak_actdif_mpi: icall, mstot =     3    54      ltest = F\n");
  EXPECT_EQ(fmt_lines("(\" actsum1,actsum2:\",2G14.6)", {82944.0, 82944.1}),
            " actsum1,actsum2:   82944.0       82944.1    \n");
  EXPECT_EQ(fmt_lines("(\" Relative error actdif, eps:\",2G16.7,/)", {1.3e-4, 1.0e-8}),
            " Relative error actdif, eps:   0.1300000E-03   0.1000000E-07\n\n");
  EXPECT_EQ(fmt_lines("(\"   Initial randon number: xr =\",F16.6)", {1952718.0 / 16777216.0}),
            "   Initial randon number: xr =        0.116391\n");
  EXPECT_EQ(fmt_lines("(\"   Initial action on node 0:  act =\",G15.6)", {1536.0}),
            "   Initial action on node 0:  act =    1536.00    \n");
  EXPECT_EQ(fmt_lines("(/,\" tevak_2init_mpi nlat, lat2:\",I4,L4)", {2, true}),
            "\n tevak_2init_mpi nlat, lat2:   2   T\n");
  EXPECT_EQ(fmt_lines("(\"     beta0, beta1:  \",2F15.8)", {5.6767, 5.7030}),
            "     beta0, beta1:       5.67670000     5.70300000\n");
  EXPECT_EQ(fmt_lines("(\"     iuo,iud1,iseed1,iseed2:\",2I4,2I7)", {6, 11, 1, 0}),
            "     iuo,iud1,iseed1,iseed2:   6  11      1      0\n");
  // 8I6 with only three values writes three fields and ends the line at the fourth.
  EXPECT_EQ(fmt_lines("(3X,\"nla_mpi:\",8I6)", {3, 3, 3}), "   nla_mpi:     3     3     3\n");
  // A without a width writes each text at its own length, so the pieces run together with no
  // padding.
  EXPECT_EQ(fmt_lines("(A,\"d\",A,\"f\",A,\"d\",A,\"x\",A,\"t\",A)", {"4", "03", "3", "004", "004", "00007"}),
            "4d03f3d004x004t00007\n");
}

TEST(Format, SpanOverloads) {
  std::vector<FVal> v = {1, 2};
  // The span form and the initializer-list form must give the same text, for formatted and
  // list-directed lines alike.
  EXPECT_EQ(fmt_lines("(2I2)", std::span<const FVal>(v)), " 1 2\n");
  std::vector<FVal> items = {"lat_init: nd,ns,nla:", 3, 26, 3, 3, 3};
  EXPECT_EQ(list_lines(std::span<const FVal>(items)), list_lines({"lat_init: nd,ns,nla:", 3, 26, 3, 3, 3}));
}

TEST(Format, ProgrammingErrorsThrow) {
  // Each call here is a misuse that throws std::invalid_argument instead of writing: an unclosed
  // or extra parenthesis, an unclosed quote, an unknown letter, or F without decimals. So are a
  // real for I, an integer for A or L, and a value left over for a format with no data descriptor.
  EXPECT_THROW(fmt_lines("(I3", {1}), std::invalid_argument);
  EXPECT_THROW(fmt_lines("(I3))", {1}), std::invalid_argument);
  EXPECT_THROW(fmt_lines("('abc)"), std::invalid_argument);
  EXPECT_THROW(fmt_lines("(Q3)", {1}), std::invalid_argument);
  EXPECT_THROW(fmt_lines("(F7)", {1.0}), std::invalid_argument);
  EXPECT_THROW(fmt_lines("(I3)", {1.0}), std::invalid_argument);
  EXPECT_THROW(fmt_lines("(A)", {1}), std::invalid_argument);
  EXPECT_THROW(fmt_lines("(L2)", {1}), std::invalid_argument);
  EXPECT_THROW(fmt_lines("('a')", {1}), std::invalid_argument);
  // The other direction is allowed: the integer 2 becomes 2.0 for F5.1.
  EXPECT_EQ(fmt_lines("(F5.1)", {2}), "  2.0\n");  // an integer for a real descriptor is converted
}

// ---------------------------------------------------------------------------
// List-directed lines

TEST(ListDirected, TextAndIntegers) {
  // Each list-directed line starts with a blank, and text is copied as it stands, leading blanks
  // included.
  EXPECT_EQ(list_lines({"RANMAR INITIALIZED."}), " RANMAR INITIALIZED.\n");
  EXPECT_EQ(list_lines({"  tevak_start done."}), "   tevak_start done.\n");
  // One blank between items, an integer in 12 columns.
  EXPECT_EQ(list_lines({"ISEED1,ISEED2 =", -1, 0}), " ISEED1,ISEED2 =           -1            0\n");
  EXPECT_EQ(list_lines({"csu3_start: istart =", 3, " not allowed."}),
            " csu3_start: istart =            3  not allowed.\n");
  // No blank between two text items that follow each other.
  EXPECT_EQ(list_lines({"a", "b", 1, "c"}), " ab            1 c\n");
  // A lone integer is the leading blank and its 12 columns, 13 characters.
  EXPECT_EQ(list_lines({1}), "            1\n");
  // Logical values are each a blank and a single T or F.
  EXPECT_EQ(list_lines({true, false}), " T F\n");
}

TEST(ListDirected, Doubles) {
  // G25.16 with a three-digit exponent: fixed form then 5 blanks, or E+nnn.
  EXPECT_EQ(list_lines({"error a0ial: ", 0.5}), " error a0ial:    0.5000000000000000     \n");
  EXPECT_EQ(list_lines({1.0}), "    1.000000000000000     \n");
  // Values below 0.1, or of 10^16 and above, take the exponent form, here with E and three
  // exponent digits, as in E-009 and E+017.
  EXPECT_EQ(list_lines({1.0e-10}), "   0.1000000000000000E-009\n");
  EXPECT_EQ(list_lines({-1.5e300}), "  -0.1500000000000000E+301\n");
  EXPECT_EQ(list_lines({0.0}), "    0.000000000000000     \n");
  EXPECT_EQ(list_lines({1.0e16}), "   0.1000000000000000E+017\n");
}

TEST(ListDirected, EightyColumnWrap) {
  // 21 + 4 x 13 = 73; the fifth integer would bring the line to 86.
  auto lines = split_lines(list_lines({"lat_init: nd,ns,nla:", 3, 26, 3, 3, 3}));
  // Wrapping moves the fifth integer to a line of its own, again with its separating blank first.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " lat_init: nd,ns,nla:            3           26            3            3");
  EXPECT_EQ(lines[1], "            3");
  // A line never reaches 80 characters: 1 + 66 + 1 + 12 = 80 wraps, 79 does not.
  std::string t66(66, 'x'), t65(65, 'x');
  EXPECT_EQ(split_lines(list_lines({t66, 7})).size(), 2u);
  EXPECT_EQ(split_lines(list_lines({t65, 7})), std::vector<std::string>{" " + t65 + "            7"});
  // Text after text: no blank, but the same limit.
  std::string t77(77, 'y'), t78(78, 'y');
  // 1 + 77 + 1 = 79 keeps "z" on the line. With 78 characters the line would reach 80, so "z"
  // starts a new line with its own leading blank.
  EXPECT_EQ(split_lines(list_lines({t77, "z"})), std::vector<std::string>{" " + t77 + "z"});
  EXPECT_EQ(split_lines(list_lines({t78, "z"})), (std::vector<std::string>{" " + t78, " z"}));
  // An integer moved to a new line keeps its 13-character width.
  EXPECT_EQ(split_lines(list_lines({t78, 1})), (std::vector<std::string>{" " + t78, "            1"}));
  // Three doubles: 1 + 25 + 1 + 25 + 1 + 25 = 78; a fourth goes on a new line.
  auto d = split_lines(list_lines({1.0, 2.0, 3.0, 4.0}));
  ASSERT_EQ(d.size(), 2u);
  // Three doubles fill 78 columns; a fourth would make 104.
  EXPECT_EQ(d[0].size(), 78u);
  EXPECT_EQ(d[1], "    4.000000000000000     ");
  // A text longer than a line stays whole on its own line.
  std::string t90(90, 'w');
  // The 91-character line passes the limit because a single item is never split.
  EXPECT_EQ(split_lines(list_lines({t90})), std::vector<std::string>{" " + t90});
}

}  // namespace
