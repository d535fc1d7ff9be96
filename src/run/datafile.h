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
//   Damage data_damage(int32_t iudw, const std::string& fname, int32_t irpt, int64_t& keep)
//     what a continued start after repetition irpt keeps of the data file
//     fname: the header record and the whole repetition records after it,
//     which must include the record of repetition irpt; keep = their end
//     (the file size when nothing follows them, 0 for a missing file).
//     Damage when the header or that record is not among them.
//   void tevak_datacut(int32_t iudw, int32_t my_id, int32_t irpt)
//     continued start after repetition irpt, every process: cuts what
//     data_damage does not keep, the rest of a record that a crash left at
//     the end; process 0 writes a console line for every process's cut (file
//     name, bytes). A damaged file ends the job, with process 0 naming it,
//     before any file is cut.
// Communicates (all-gather in tevak_datacut).
#pragma once
#include <cstdint>
#include <string>

#include "run/runfiles.h"

std::string data_name();
std::string data_name_of(int32_t rank);
void tevakw_header(int32_t iudw);
void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw);
Damage data_damage(int32_t iudw, const std::string& fname, int32_t irpt, int64_t& keep);
void tevak_datacut(int32_t iudw, int32_t my_id, int32_t irpt);
