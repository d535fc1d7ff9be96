// Real trace of an SU(3)-shaped matrix, summed in the fixed order
// (Re m(0,0) + Re m(1,1)) + Re m(2,2) that keeps the action bit-reproducible.
//   double retrace(const double* m)
// No communication.
#pragma once

inline double retrace(const double* m) { return (m[0] + m[4]) + m[8]; }
