// Data file of the process: "SU3LGT" + run label + ".D".
//   std::string data_name()
//     the file name, from the label in cblat
//   void tevakw_header(int32_t iudw)
//     fresh start: the file then holds only the 88-byte header record
//   void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw)
//     irw = 1: appends the repetition's record (seven series, acpt, amin,
//     amax, irpt); iudr is not used; other modes do nothing
//   void tevak_datacut(int32_t iudw)
//     continued start: cuts a partial record that a crash left at the end of
//     the file, with a console line naming the file and the bytes cut
// No communication.
#pragma once
#include <cstdint>
#include <string>

std::string data_name();
void tevakw_header(int32_t iudw);
void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw);
void tevak_datacut(int32_t iudw);
