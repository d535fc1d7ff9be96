// SU(3) matrix algebra on 18 doubles: the nine real parts, then the nine
// imaginary parts; element (r,c) from 0 is at 3r+c and 9+3r+c.
//   void su3init0(double* a)                      a := 0
//   void su3init1(double* a)                      a := identity
//   void su3add_m_m(double* a, const double* b)   a := a + b
//   void su3addb_m_m(double* a, const double* b, double beta)   a := a + beta b
//   void su3copy_m_m(const double* a, double* b)  b := a
//   void su3mult_m_m_m(const double* a, const double* b, double* c)    c := a b
//   void su3mult_m_mh_m(const double* a, const double* b, double* c)   c := a b^H
//   void su3mult_mh_mh_m(const double* a, const double* b, double* c)  c := a^H b^H
//   void su3reunit(double* u)   Gram-Schmidt on columns 0 and 1, column 2 from them
// A product's result must not share storage with a factor. No communication.
#pragma once

inline constexpr int su3_nel = 18;

void su3init0(double* a);
void su3init1(double* a);
void su3add_m_m(double* a, const double* b);
void su3addb_m_m(double* a, const double* b, double beta);
void su3copy_m_m(const double* a, double* b);
void su3mult_m_m_m(const double* a, const double* b, double* c);
void su3mult_m_mh_m(const double* a, const double* b, double* c);
void su3mult_mh_mh_m(const double* a, const double* b, double* c);
void su3reunit(double* u);
