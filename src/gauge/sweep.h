// Checkerboard heat-bath sweep.
//   void tevak_2hbnhit_mpi(int32_t my_id)
//     every own link once, class by class (parity, direction), with the face and
//     corner exchange after each class; keeps act, acpt, a0prop, amin/amax.
//   void tevak_class_update(int32_t p, int32_t idg, int32_t& nacc, int32_t my_id)
//     the sweep's work on one class: staples of its 128 links, then each
//     link's update in slot order; no exchange
//   void tevak_link_update(int32_t p, int32_t idg, int32_t isc, int32_t& nacc,
//                          const double* staple, const double* bstaple)
//     the update of own link (isc, idg) of parity p from its staple sums:
//     act out, subgroups (1,2), (2,3), (3,1), act in, re-unitarisation, aminsw/amaxsw
// The sweep communicates; the other two do not.
#pragma once
#include <cstdint>

void tevak_2hbnhit_mpi(int32_t my_id);
void tevak_class_update(int32_t p, int32_t idg, int32_t& nacc, int32_t my_id);
void tevak_link_update(int32_t p, int32_t idg, int32_t isc, int32_t& nacc, const double* staple,
                       const double* bstaple);
