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
#include "run/datafile.h"

#include <vector>

#include "base/constants.h"
#include "base/recfile.h"
#include "base/units.h"
#include "gauge/blocks.h"
#include "layout/cblat.h"
#include "run/agree.h"
#include "run/init.h"
#include "run/jobstop.h"
#include "run/runfiles.h"

namespace {

constexpr int32_t header_payload = 2 * 8 + 18 * 4;
constexpr int32_t record_payload = 7 * 8 * nmeas + 3 * 8 + 4;
constexpr int64_t header_bytes = header_payload + 8;
constexpr int64_t record_bytes = record_payload + 8;

std::string file_of_label(const char* label) { return "SU3LGT" + std::string(label, label_len) + ".D"; }

}  // namespace

std::string data_name() { return file_of_label(cblat.label); }

std::string data_name_of(int32_t rank) {
  char label[label_len];
  tevak_label(rank, label);
  return file_of_label(label);
}

void tevakw_header(int32_t iudw) {
  rec_rewrite(iudw, data_name(),
              {{&beta0, 8}, {&beta1, 8}, {&nd, 4}, {&nlat, 4}, {&ms, 4}, {&mlink, 4},
               {cblat.nla.data(), sizeof cblat.nla}, {&ndmpi, 4}, {&msmpi, 4},
               {cblat.nla_mpi.data(), sizeof cblat.nla_mpi}, {&nreq, 4}, {&nequi, 4},
               {&nrpt, 4}, {&nmeas, 4}, {&nsw, 4}});
}

void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw) {
  (void)iudr;  // only a reading mode would use it
  if (irw != 1) return;
  rec_append(iudw, data_name(),
             {{tevak.tsa.data(), sizeof tevak.tsa}, {tevak.tsw1.data(), sizeof tevak.tsw1},
              {tevak.tsw2.data(), sizeof tevak.tsw2}, {tevak.tspr.data(), sizeof tevak.tspr},
              {tevak.tspi.data(), sizeof tevak.tspi}, {tevak.tsk1r.data(), sizeof tevak.tsk1r},
              {tevak.tsk1i.data(), sizeof tevak.tsk1i}, {&tevak.acpt, 8}, {&tevak.amin, 8},
              {&tevak.amax, 8}, {&irpt, 4}});
}

Damage data_damage(int32_t iudw, const std::string& fname, int32_t irpt, int64_t& keep) {
  keep = 0;
  if (!file_exists(fname)) return {};
  keep = rec_fitting_end(iudw, fname, header_payload, record_payload);
  if (keep == 0) return {RunFile::data, Fault::header};
  // The repetition's number closes its record; a repetition run twice has
  // two records with the same content.
  bool found = irpt == 0;
  for (int64_t end = keep; end > header_bytes && !found; end -= record_bytes)
    found = read_int32(iudw, fname, end - 8) == irpt;
  if (!found) return {RunFile::data, Fault::record, irpt};
  return {};
}

void tevak_datacut(int32_t iudw, int32_t my_id, int32_t irpt) {
  const std::string fname = data_name();
  int64_t keep = 0;
  stop_if_damaged(data_damage(iudw, fname, irpt, keep), my_id);
  const int64_t cut = keep > 0 ? file_size(iudw, fname) - keep : 0;
  if (cut > 0) {
    truncate_file(iudw, fname, keep);
    fsync_file(iudw, fname);
  }
  const std::vector<int64_t> cuts = gather_all({cut});
  for (size_t r = 0; r < cuts.size() && my_id == 0; ++r)
    if (cuts[r] > 0)
      write_fmt(iuo, "(' Data file ',A,': partial last record of',I9,' bytes cut off.')",
                {data_name_of(static_cast<int32_t>(r)), static_cast<long long>(cuts[r])});
}
