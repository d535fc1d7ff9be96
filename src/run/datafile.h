// Data file of the process: "SU3LGT" + run label + ".D".
//   std::string data_name()
//     the file name, from the label in cblat
//   std::string data_name_of(int32_t rank)
//     the file name of any process (its label built afresh)
//   void tevakw_header(int32_t iudw)
//     fresh start: the file then holds only the 88-byte header record
//   void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw)
//     irw = 1: appends the repetition's record (seven series, acpt, amin,
//     amax, irpt); iudr is not used; other modes do nothing
//   void tevak_datacut(int32_t iudw, int32_t my_id)
//     continued start, every process: keeps the header record and the whole
//     repetition records after it and cuts the rest that a crash left at the
//     end; process 0 writes a console line for every process's cut (file
//     name, bytes). A file without a whole header record ends the job, with
//     process 0 naming the file, before any file is cut.
// Communicates (all-gather in tevak_datacut).
#pragma once
#include <cstdint>
#include <string>

std::string data_name();
std::string data_name_of(int32_t rank);
void tevakw_header(int32_t iudw);
void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw);
void tevak_datacut(int32_t iudw, int32_t my_id);
