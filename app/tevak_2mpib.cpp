// tevak_2mpib: the simulation's main program, run as 54 MPI processes.
//   int main()   runs tevak_2mpib (run/mainprog.h); reads no arguments
// Communicates (through tevak_2mpib).
#include "run/mainprog.h"

int main() { return tevak_2mpib(); }
