#!/bin/sh
# Runs the action-check failure driver as 54 processes in a scratch directory
# and checks that every process stopped with its report; then once more after
# 1000 passing checks, where the report must show icall stuck at 1000.
#   actfail.sh MPIRUN54 DRIVER
set -u
mpirun54=$1
driver=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

fail() { echo "FAIL: $*"; echo "--- console"; cat out; echo "--- errors"; head -20 err; exit 1; }

# run_driver PASSES: the driver in directory run$PASSES, which it leaves as the working directory.
run_driver() {
  mkdir "$dir/run$1" && cd "$dir/run$1" || exit 1
  timeout 240 "$mpirun54" "$driver" "$1" >out 2>err
  rc=$?
  [ "$rc" -ne 0 ] || fail "the job ended with status 0"
  [ "$rc" -ne 124 ] || fail "the job did not stop within 240 s"
}

run_driver 1

# Console: process 0's two lines, once each, the first after an empty line.
grep -c '^ tevak_actdif_mpi: see MPI\*\.d\.$' out | grep -qx 1 || fail "console: see line"
grep -c '^tevak_actdif_mpi: stop\.$' out | grep -qx 1 || fail "console: stop line"
grep -B1 '^ tevak_actdif_mpi: see MPI\*\.d\.$' out | head -1 | grep -qx '' || fail "console: no empty line before the see line"

# Every process writes the stop text before it finalises, so all 54 arrive
# although the launcher ends the job when the first process exits.
grep -c '^tevak_actdif_mpi: action discrepancies\.$' err | grep -qx 54 || fail "not 54 stop texts"

# Every log file holds the same full report.
cat >want_head <<'TXT'

 tevak_actdif_mpi: icall, mstot =     2    54      ltest = F
 Error discrepancy of actions!
 actsum1,actsum2:   82944.8       82944.0    
TXT
i=0
while [ $i -lt 54 ]; do
  f=$(printf 'MPI%04d.d' $i)
  [ -f "$f" ] || fail "$f missing"
  cmp -s "$f" MPI0000.d || fail "$f differs from MPI0000.d"
  i=$((i + 1))
done
head -4 MPI0000.d | cmp -s - want_head || { cat -A MPI0000.d; fail "log file head"; }
[ "$(grep -c '^ actgather1:     ' MPI0000.d)" -eq 14 ] || fail "actgather1 lines"
[ "$(grep -c '^ actgather2:     ' MPI0000.d)" -eq 14 ] || fail "actgather2 lines"
grep -q '^ actgather1:        1536.00       1536.00       1536.00       1536.00    $' MPI0000.d || fail "actgather1 values"
grep -q '^ actgather1:        1536.00       1536.75       1536.00       1536.00    $' MPI0000.d || fail "actgather1 corrupted value"
[ "$(sed -n 32p MPI0000.d)" = ' actgather2:        1536.00       1536.00    ' ] || fail "last actgather2 line"
[ "$(sed -n 33p MPI0000.d)" = ' Relative error actdif, eps:   0.9765625E-03   0.1000000E-07' ] || fail "actdif line"
[ "$(sed -n 34p MPI0000.d)" = '' ] && [ "$(wc -l <MPI0000.d)" -eq 34 ] || fail "trailing empty line"

# The 1001st check fails: the same report, with icall held at 1000.
run_driver 1000
sed '2s/^\( tevak_actdif_mpi: icall, mstot =\)     2/\1  1000/' ../run1/MPI0000.d >want_log
cmp -s want_log MPI0000.d || { cat -A MPI0000.d | head -3; fail "icall after 1001 checks"; }
echo "actfail: 2 passed, 0 failed"
