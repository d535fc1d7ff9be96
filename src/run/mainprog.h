// The main program of the run.
//   int tevak_2mpib()
//     the whole run of one process: start, fresh or continued start-up,
//     equilibration (fresh), repetitions with data records and status files,
//     final report; returns the exit status 0 (fatal paths do not return)
// Communicates: MPI_Init to MPI_Finalize.
#pragma once

int tevak_2mpib();
