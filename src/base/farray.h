// Fixed-size arrays indexed from 1 with the first index varying fastest, so
// the storage order of every table is the one written into files and messages.
//   F1<T,N1>(i), F2<T,N1,N2>(i,j), F3<T,N1,N2,N3>(i,j,k), F4<...>(i,j,k,l)
//   data()  pointer to the first element; fill(v) sets every element.
// Plain aggregates: no allocation, no checks on the hot path. No communication.
#pragma once
#include <cstddef>

template <class T, int N1>
struct F1 {
  T a[N1];
  static constexpr int size = N1;
  constexpr T& operator()(int i) { return a[i - 1]; }
  constexpr const T& operator()(int i) const { return a[i - 1]; }
  constexpr T* data() { return a; }
  constexpr const T* data() const { return a; }
  constexpr void fill(T v) { for (auto& x : a) x = v; }
};

template <class T, int N1, int N2>
struct F2 {
  T a[N1 * N2];
  static constexpr int size = N1 * N2;
  constexpr T& operator()(int i, int j) { return a[(i - 1) + N1 * (j - 1)]; }
  constexpr const T& operator()(int i, int j) const { return a[(i - 1) + N1 * (j - 1)]; }
  constexpr T* data() { return a; }
  constexpr const T* data() const { return a; }
  constexpr void fill(T v) { for (auto& x : a) x = v; }
  static constexpr F2 filled(T v) { F2 f{}; f.fill(v); return f; }
};

template <class T, int N1, int N2, int N3>
struct F3 {
  T a[N1 * N2 * N3];
  static constexpr int size = N1 * N2 * N3;
  constexpr T& operator()(int i, int j, int k) { return a[(i - 1) + N1 * ((j - 1) + N2 * (k - 1))]; }
  constexpr const T& operator()(int i, int j, int k) const {
    return a[(i - 1) + N1 * ((j - 1) + N2 * (k - 1))];
  }
  constexpr T* data() { return a; }
  constexpr const T* data() const { return a; }
  constexpr void fill(T v) { for (auto& x : a) x = v; }
};

template <class T, int N1, int N2, int N3, int N4>
struct F4 {
  T a[N1 * N2 * N3 * N4];
  static constexpr int size = N1 * N2 * N3 * N4;
  constexpr T& operator()(int i, int j, int k, int l) {
    return a[(i - 1) + N1 * ((j - 1) + N2 * ((k - 1) + N3 * (l - 1)))];
  }
  constexpr const T& operator()(int i, int j, int k, int l) const {
    return a[(i - 1) + N1 * ((j - 1) + N2 * ((k - 1) + N3 * (l - 1)))];
  }
  constexpr T* data() { return a; }
  constexpr const T* data() const { return a; }
  constexpr void fill(T v) { for (auto& x : a) x = v; }
};
