// Action of the process and its global check.
//   void tevak_act_mpi(bool lcollect, int32_t my_id)
//     act := one third of the real trace summed over the 1536 plaquettes based
//     at the own sites (parity 1 then 2; isc, mu < nu); a full exchange first
//     when lcollect
//   void tevak_actdif_mpi(double& actdif, double& actsum1, double& actsum2, int32_t my_id)
//     gathers the running act of all processes, recomputes act without an
//     exchange, gathers again; actdif = |actsum1 - actsum2| / 768, acthw the
//     halves of the recomputed total. When actdif > eps every process writes
//     its report to its log file (process 0 two console lines), finalises MPI
//     and stops.
// Communicates: two all-gathers per check; the full exchange when lcollect.
#include "gauge/action.h"

#include <mpi.h>

#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "base/progress.h"
#include "base/stop.h"
#include "base/units.h"
#include "gauge/blocks.h"
#include "gauge/exchange.h"
#include "gauge/plaquette.h"
#include "layout/cblat.h"
#include "su3/su3.h"

namespace {

constexpr int32_t icall_max = 1000;
constexpr double actdif_norm = 1.0 / 768.0;

// Adds the plaquettes based at the own sites of one parity to the running
// sum: Up holds that parity's links, Uq the other's, ipf the forward slots into Uq.
void add_plaquettes(const LinkArray& Up, const LinkArray& Uq, const SlotTable& ipf, double& sum) {
  double pl[18];
  for (int32_t isc = 1; isc <= msc; ++isc) {
    for (int32_t mu = 1; mu <= nd - 1; ++mu) {
      for (int32_t nu = mu + 1; nu <= nd; ++nu) {
        plaquette(&Uq(1, ipf(mu, isc), nu), &Uq(1, ipf(nu, isc), mu), &Up(1, isc, nu),
                  &Up(1, isc, mu), pl);
        sum += retrace(pl) * third;
      }
    }
  }
}

template <std::size_t... I>
std::array<FVal, sizeof...(I)> as_values(const double* a, std::index_sequence<I...>) {
  return {FVal(a[I])...};
}

[[noreturn]] void actdif_failure(int32_t icall, double actdif, double actsum1, double actsum2,
                                 const double* actgather1, const double* actgather2,
                                 int32_t my_id) {
  const auto gather1 = as_values(actgather1, std::make_index_sequence<mstot>{});
  const auto gather2 = as_values(actgather2, std::make_index_sequence<mstot>{});
  constexpr bool ltest = false;
  if (my_id == 0) write_fmt(iuo, "(/,' tevak_actdif_mpi: see MPI*.d.')");
  log_set_rank(my_id);
  write_fmt(iulog, "(/,' tevak_actdif_mpi: icall, mstot =',2I6,6X,'ltest =',L2)",
            {icall, mstot, ltest});
  write_fmt(iulog, "(' Error discrepancy of actions!')");
  write_fmt(iulog, "(' actsum1,actsum2:',2G14.6)", {actsum1, actsum2});
  write_fmt(iulog, "(' actgather1:     ',4G14.6)", std::span<const FVal>(gather1));
  write_fmt(iulog, "(' actgather2:     ',4G14.6)", std::span<const FVal>(gather2));
  write_fmt(iulog, "(' Relative error actdif, eps:',2G16.7,/)", {actdif, eps});
  if (my_id == 0) write_fmt(iuo, "('tevak_actdif_mpi: stop.')");
  log_close();
  write_stop_text("tevak_actdif_mpi: action discrepancies.");  // before finalising: see stop.h
  MPI_Finalize();
  stop_run(nullptr);
}

}  // namespace

void tevak_act_mpi(bool lcollect, int32_t my_id) {
  if (lcollect) tevak_bnd_mpi(my_id);
  double sum = 0.0;
  add_plaquettes(tevak.U1, tevak.U2, cblat.ipf1, sum);
  add_plaquettes(tevak.U2, tevak.U1, cblat.ipf2, sum);
  tevak.act = sum;
}

void tevak_actdif_mpi(double& actdif, double& actsum1, double& actsum2, int32_t my_id) {
  static int32_t icall = 0;
  double actgather1[mstot];
  double actgather2[mstot];
  if (icall < icall_max) ++icall;

  MPI_Allgather(&tevak.act, 1, MPI_DOUBLE, actgather1, 1, MPI_DOUBLE, MPI_COMM_WORLD);
  actsum1 = sum_fun(mstot, actgather1);
  tevak_act_mpi(false, my_id);
  MPI_Allgather(&tevak.act, 1, MPI_DOUBLE, actgather2, 1, MPI_DOUBLE, MPI_COMM_WORLD);
  actsum2 = sum_fun(mstot, actgather2);

  actdif = std::abs((actsum1 - actsum2) * actdif_norm);
  acthw.acthw(1) = sum_fun(msmpi, actgather2);
  acthw.acthw(2) = actsum2 - acthw.acthw(1);
  if (actdif > eps) actdif_failure(icall, actdif, actsum1, actsum2, actgather1, actgather2, my_id);
}
