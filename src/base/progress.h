// Progress line and array helpers.
//   void write_progress(int32_t iunit, std::string_view text, int32_t i1, int32_t i2, double x)
//     replaces "progress.d" with the one line (A33,2I12,G15.5)
//   double sum_fun(int32_t n, const double* a)   0.0 + a(1) + ... + a(n), in index order
//   void razero(double* a, int32_t f, int32_t g) sets a(f..g) to 0.0, a[0] being a(f)
// No communication.
#pragma once
#include <cstdint>
#include <string_view>

void write_progress(int32_t iunit, std::string_view text, int32_t i1, int32_t i2, double x);
double sum_fun(int32_t n, const double* a);
void razero(double* a, int32_t f, int32_t g);
