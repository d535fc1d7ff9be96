#!/usr/bin/env python3
"""Whole runs of tevak_2mpib (a short build) under the 54-process launcher.

Usage: e2e.py CASE EXE MPIRUN54 WORKDIR NREQ NEQUI NRPT NMEAS NSW [FSYNC_FAULT_LIB]

Cases:
  fresh     a fresh run: console text, progress line, every file's size and
            framing, data series against the console; kept as the reference
            (its console in WORKDIR/fresh/console.txt)
  continue  a run killed after its last but one repetition, a torn and a
            zero-filled data file tail, then started again: process 0 reports
            both cuts, the remaining repetitions' L1/L2 lines and the final
            report equal the reference's, the progress line shows acceptance
            0.0, every record equals the reference's record of the same irpt
  commit_kill  the same, killed while the processes commit their status
            files (retried until some .par files record one repetition more
            than others or temporaries are left)
  finished  a start after all repetitions stops with the two finishing lines
  mismatch  .par records of another run stop with the continuation check's
            lines and change no file: beta1 differing in its last bit (on
            every process, and on one process only), finished runs of builds
            with one repetition more and one less
  bak       "SU3LGT.bak" stops a fresh and a continued start
  np27      27 processes stop with "n_proc.ne.2*msmpi" and touch no file
  faults    processes that disagree end together: a missing .par, a missing
            .asu3, an impossible generator state in a .ran (no file changes),
            a missing data file (no process commits); status rewrites
            cut off by a crash are completed at the next start
  fsync     with FSYNC_FAULT_LIB preloaded: directory syncs refused with
            EINVAL change no byte of the run's files; an fsync of one data
            file failing with EIO ends the whole job with exit status 1 and
            the message, nobody commits that repetition, and a plain restart
            finishes with the uninterrupted run's records
Each case works in WORKDIR/CASE; all but fresh and np27 start from the
reference that fresh leaves in WORKDIR/fresh.
"""
import glob
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

NPROC = 54
RUN_TIMEOUT = 240  # seconds per start; a hang fails the test
KILL_ATTEMPTS = 6  # runs started until a kill lands where a test needs it
BETA0, BETA1 = 5.6767, 5.7030

CASE, EXE, MPIRUN, WORK = sys.argv[1:5]
NREQ, NEQUI, NRPT, NMEAS, NSW = (int(v) for v in sys.argv[5:10])
FAULT_LIB = sys.argv[10] if len(sys.argv) > 10 else None
REF = os.path.join(WORK, "fresh")
PAR_BYTES, RAN_BYTES, ASU3_BYTES = 80, 816, 423944
HEADER_BYTES = 96
RECORD_PAYLOAD = 56 * NMEAS + 28
RECORD_BYTES = RECORD_PAYLOAD + 8


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


# ---------------------------------------------------------------- formatting
def I(w, v):
    return str(v).rjust(w)


def L(w, v):
    return " " * (w - 1) + ("T" if v else "F")


def F(w, d, v):
    return ("%.*f" % (d, v)).rjust(w)


# ----------------------------------------------------------------- launching
def launch(workdir, nproc=NPROC, extra_env=None):
    env = dict(os.environ)
    if nproc != NPROC:
        env["SU3LGT_NP"] = str(nproc)
    env.update(extra_env or {})
    cmd = ["timeout", "-k", "10", str(RUN_TIMEOUT), MPIRUN, EXE]
    t0 = time.time()
    p = subprocess.run(cmd, cwd=workdir, env=env, capture_output=True, text=True)
    print(f"  start in {os.path.basename(workdir)}: exit {p.returncode}, {time.time() - t0:.1f} s")
    check(p.returncode != 124 and p.returncode != 137, "the run hung and was killed by the time-out")
    return p


def fresh_dir(name, src=None, files=None):
    d = os.path.join(WORK, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    if src:
        for f in files or os.listdir(src):
            if f.startswith("pid") or f.startswith("SU3LGT"):
                shutil.copy2(os.path.join(src, f), d)
    return d


def stop_texts(stderr, text):
    return sum(1 for line in stderr.splitlines() if line == text)


# ----------------------------------------------------------------- the files
def stem(rank):
    return "pid%04d" % rank


def data_file(rank):
    return "SU3LGT4d03f3d004x004t%05d.D" % rank


def records(path):
    """The records of a record file as byte strings; fails on broken framing."""
    b = open(path, "rb").read()
    out, pos = [], 0
    while pos < len(b):
        check(pos + 4 <= len(b), f"{path}: length word cut off at {pos}")
        (n,) = struct.unpack_from("<i", b, pos)
        check(n >= 0 and pos + 8 + n <= len(b), f"{path}: record at {pos} runs past the end")
        (tail,) = struct.unpack_from("<i", b, pos + 4 + n)
        check(tail == n, f"{path}: length words {n} and {tail} differ at {pos}")
        out.append(b[pos + 4:pos + 4 + n])
        pos += 8 + n
    return out


def par_fields(path):
    (rec,) = records(path)
    check(len(rec) == 72, f"{path}: payload {len(rec)} bytes")
    return struct.unpack("<8i2d6i", rec)


def par_irpt(path):
    try:
        b = open(path, "rb").read()
    except FileNotFoundError:
        return 0
    return struct.unpack_from("<i", b, 72)[0] if len(b) == PAR_BYTES else 0


PAR_FIELD = {"beta1": 9, "nrpt": 12, "irpt": 15}


def set_par(path, **fields):
    """Rewrites a .par record with the fields given by name changed."""
    f = list(par_fields(path))
    for name, v in fields.items():
        f[PAR_FIELD[name]] = v
    payload = struct.pack("<8i2d6i", *f)
    open(path, "wb").write(struct.pack("<i", 72) + payload + struct.pack("<i", 72))


def data_records(path):
    recs = records(path)
    check(len(recs[0]) == 88, f"{path}: header payload {len(recs[0])} bytes")
    for r in recs[1:]:
        check(len(r) == RECORD_PAYLOAD, f"{path}: record payload {len(r)} bytes")
    return recs[0], recs[1:]


def rec_irpt(rec):
    return struct.unpack_from("<i", rec, RECORD_PAYLOAD - 4)[0]


def rec_series(rec, k):
    """Series k (0 tsa, 1 tsw1, 2 tsw2, 3 tspr, 4 tspi, 5 tsk1r, 6 tsk1i)."""
    return struct.unpack_from("<%dd" % NMEAS, rec, 8 * NMEAS * k)


def rec_tail(rec):
    return struct.unpack_from("<3di", rec, 56 * NMEAS)


def expect_files_of_finished_run(d, nrpt_done):
    header = struct.pack("<2d18i", BETA0, BETA1, 4, 2, 256, 1024, 4, 4, 4, 4, 3, 27, 3, 3, 3,
                         NREQ, NEQUI, NRPT, NMEAS, NSW)
    for rank in range(NPROC):
        s = os.path.join(d, stem(rank))
        check(os.path.getsize(s + ".par") == PAR_BYTES, f"{s}.par size")
        check(par_fields(s + ".par") == (4, 4, 4, 4, 4, 2, 3, 3, BETA0, BETA1, NREQ, NEQUI, NRPT,
                                         NSW, NMEAS, nrpt_done), f"{s}.par fields")
        check(os.path.getsize(s + ".ran") == RAN_BYTES, f"{s}.ran size")
        (ran,) = records(s + ".ran")
        i97, j97 = struct.unpack_from("<2i", ran, 800)
        check(1 <= i97 <= 97 and 1 <= j97 <= 97 and (i97 - j97) % 97 == 64, f"{s}.ran indices")
        check(os.path.getsize(s + ".asu3") == ASU3_BYTES, f"{s}.asu3 size")
        (asu3,) = records(s + ".asu3")
        check(len(asu3) == 423936, f"{s}.asu3 payload")
        path = os.path.join(d, data_file(rank))
        check(os.path.getsize(path) == HEADER_BYTES + nrpt_done * RECORD_BYTES, f"{path} size")
        head, recs = data_records(path)
        check(head == header, f"{path}: header fields")
        check([rec_irpt(r) for r in recs] == list(range(1, nrpt_done + 1)), f"{path}: irpt sequence")
        check(not glob.glob(os.path.join(d, "*.new")), "temporary status files left")


# ----------------------------------------------------------- expected console
def banner():
    return ["", "MPI tevak_2mpi: nlat,nhit,beta0,beta1 =" + I(2, 2) + I(3, 1) + F(12, 8, BETA0) +
            F(12, 8, BETA1)]


def summary(first, nproc):
    return ["", first + I(4, 2) + L(4, True),
            " nltau =" + I(8, 4),
            "   boundary exchange lbcex =" + L(7, True),
            "   seed2 with my_id lsd2mpi=" + L(7, True),
            "   ndmpi, mpifactor =  " + I(9, 3) + I(9, 3),
            "   msmpi,n_proc =      " + I(9, 27) + I(9, nproc),
            "   ms sites =                    " + I(8, 256),
            "   plaquettes mp,mptime,mpspace: " + I(8, 1536) + I(8, 768) + I(8, 768),
            "   msc checkerboard sites =      " + I(8, 128),
            "   mscb sites on one boundary =  " + I(8, 32),
            "   mbcsh ipf1, ipf2  extensions =" + I(8, 96),
            "   mbcs sites on all boundaries =" + I(8, 192),
            "   ns1fbb for corner plaquettes =" + I(8, 8),
            "   array size nmat =             " + I(8, 368),
            "   send array size mscb18 =      " + I(8, 576),
            "   send array size ns1fbb18 =    " + I(8, 144),
            "   nla_mpi:" + I(6, 3) * 3,
            "   parameters (lat.dat,latc.par):",
            "     lattice dimension:" + I(10, 4),
            "     # lattice sites:  " + I(10, 256),
            "     sublattices nla; nltau: " + I(4, 4) * 5,
            "     full lattice:           " + I(4, 12) * 3 + I(4, 4),
            "     mlink,mp:" + I(12, 1024) + I(12, 1536),
            "   parameters (mc.par):",
            "     beta0, beta1:  " + F(15, 8, BETA0) + F(15, 8, BETA1),
            "     nreq,nequi:    " + I(10, NREQ) + I(10, NEQUI),
            "     nrpt,nmeas,nsw:" + I(10, NRPT) + I(10, NMEAS) + I(10, NSW),
            "     iuo,iud1,iseed1,iseed2:" + I(4, 6) + I(4, 11) + I(7, 1) + I(7, 0),
            "     ordered start istart =   " + I(6, 1)]


SUMMARY_FRESH = " tevak_2init_mpi nlat, lat2:"
SUMMARY_CONT = "tevak_2init_mpi_bk nlat lat2:"
SETUP = ["   lat_init for mpi done.", "   lat2a_init done.", "   lat2b_init done.",
         "   cblat_init done.", "   cblgtpointer done.", "   cblgtpnt2 done.",
         "   tevak_iba_mpi ba and iba done.", "   tevak_start done.", "   tevak_act_mpi done.",
         "   Data filenames are listed in MPI*.d files."]
W1 = ["", "  ACPT,  ACTDIF,    ACTSUM1,   ACTSUM2,     acthw1,     acthw2:"]
T1 = ["", " irpt,act,actdif,acpt,tsa(1),tspr(1),tspi(1),tsk1r(1),tsk1i(1):", ""]
LERROR = ["", "tevak_2init_mpi stop lerror.", ""]
DAMAGED = "tevak_2mpib: damaged files, nothing changed."
G = r"[ 0-9.E+-]"  # characters of a G field
W2_SHAPE = re.compile(r"^[ 0-9.-]{7}%s{60}$" % G)
L1_SHAPE = re.compile(r"^ {0,5}[0-9]{1,6}%s{60}$" % G)
L2_SHAPE = re.compile(r"^ {6}%s{60}$" % G)
E2_SHAPE = re.compile(r"^ Equilibration, actdif done, acpt, a0prop = {0,4}[0-9]\.[0-9]{4}%s{15}$" % G)


def console_lines(p):
    text = p.stdout
    check(text.endswith("\n"), "console output does not end with a line end")
    return text[:-1].split("\n")


def expect_lines(got, want, where):
    for k, w in enumerate(want):
        check(k < len(got), f"{where}: console ends before line {k + 1}, expected {w!r}")
        check(got[k] == w, f"{where}: console line {k + 1} is {got[k]!r}, expected {w!r}")
    return got[len(want):]


def expect_shape(lines, shape, where):
    check(lines and shape.match(lines[0]), f"{where}: {lines[0] if lines else 'nothing'!r} "
                                           f"does not have the shape {shape.pattern}")
    return lines[1:]


def fields15(line, first):
    """The 15-column values of an L1 or L2 line after its first `first` columns."""
    return [float(line[first + 15 * k:first + 15 * (k + 1)]) for k in range(4)]


def close(a, b):
    return abs(a - b) <= 5e-6 * max(abs(a), abs(b)) + 1e-12


# --------------------------------------------------------------------- cases
def case_fresh():
    d = fresh_dir("fresh")
    p = launch(d)
    check(p.returncode == 0, f"fresh run ended with {p.returncode}: {p.stderr[-2000:]}")
    open(os.path.join(d, "console.txt"), "w").write(p.stdout)
    lines = console_lines(p)
    rest = expect_lines(lines, banner() + summary(SUMMARY_FRESH, NPROC) + SETUP + [
        "   Initial randon number: xr =        0.116391",
        "   Initial action on node 0:  act =    1536.00    ",
        " tevak_2init_mpi: initialization done.",
        "", "  call write_act_mpi:"] + W1 + [
        "  0.000   0.000      0.8294E+05  0.8294E+05  0.4147E+05  0.4147E+05",
        "", " Equilibration started..."] + W1, "fresh")
    rest = expect_shape(rest, W2_SHAPE, "fresh W2 after equilibration")
    rest = expect_lines(rest, [""], "fresh")
    rest = expect_shape(rest, E2_SHAPE, "fresh E2")
    rest = expect_lines(rest, T1, "fresh")
    table = rest[:2 * NRPT]
    for k in range(NRPT):
        check(table[2 * k].startswith(I(6, k + 1)), f"fresh L1 of repetition {k + 1}: {table[2 * k]!r}")
        expect_shape(table[2 * k:], L1_SHAPE, "fresh L1")
        expect_shape(table[2 * k + 1:], L2_SHAPE, "fresh L2")
    rest = expect_lines(rest[2 * NRPT:], W1, "fresh final report")
    rest = expect_shape(rest, W2_SHAPE, "fresh final W2")
    check(rest == [], f"fresh: unexpected lines at the end: {rest!r}")

    progress = open(os.path.join(d, "progress.d")).read()
    check(re.fullmatch(r" {18}irpt,iact,acpt:%s {8}[ 0-9]{3}[0-9]%s{15}\n" % (I(12, NRPT), G), progress),
          f"progress.d holds {progress!r}")
    expect_files_of_finished_run(d, NRPT)

    # The data series of process 0 against the values its console lines show.
    _, recs = data_records(os.path.join(d, data_file(0)))
    for k, rec in enumerate(recs):
        act, actdif, acpt, tsa1 = fields15(table[2 * k], 6)
        tspr1, tspi1, tsk1r1, tsk1i1 = fields15(table[2 * k + 1], 6)
        first = [rec_series(rec, s)[0] for s in (0, 3, 4, 5, 6)]
        check(all(close(a, b) for a, b in zip(first, [tsa1, tspr1, tspi1, tsk1r1, tsk1i1])),
              f"repetition {k + 1}: first measurement {first} differs from the console {table[2 * k:2 * k + 2]}")
        check(close(rec_tail(rec)[0], acpt), f"repetition {k + 1}: acpt {rec_tail(rec)[0]} vs {acpt}")
        check(close(rec_series(rec, 0)[-1] * 1536.0, act),
              f"repetition {k + 1}: last tsa * 1536 differs from act {act}")
        amin, amax = rec_tail(rec)[1:3]
        check(amin <= amax, f"repetition {k + 1}: amin {amin} > amax {amax}")


def program_processes(launcher=None, cwd=None):
    """The processes that run the program: the launcher's children, or those
    working in directory cwd."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                stat = open(f"/proc/{entry}/stat").read()
                comm, fields = stat[stat.index("(") + 1:stat.rindex(")")], stat[stat.rindex(")") + 2:].split()
                if comm != "tevak_2mpib" or (launcher is not None and int(fields[1]) != launcher):
                    continue
                if cwd is not None and os.readlink(f"/proc/{entry}/cwd") != os.path.realpath(cwd):
                    continue
            except OSError:
                continue
            pids.append(int(entry))
    return pids


def par_all(d, irpt):
    return all(par_irpt(os.path.join(d, stem(r) + ".par")) >= irpt for r in range(NPROC))


def par_any(d, irpt):
    return any(par_irpt(os.path.join(d, stem(r) + ".par")) >= irpt for r in range(NPROC))


def last_finished(d):
    return [par_irpt(os.path.join(d, stem(r) + ".par")) for r in range(NPROC)]


def kill_when(d, ready, busy):
    """Starts the run in d; as soon as ready() holds, kills the program's
    processes at once and then the launcher. Polls without pause once busy()
    holds."""
    proc = subprocess.Popen([MPIRUN, EXE], cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    t0 = time.time()
    pids = []
    try:
        while proc.poll() is None and time.time() - t0 < RUN_TIMEOUT:
            if len(pids) < NPROC:
                pids = program_processes(proc.pid)
            if ready():
                for pid in pids:
                    os.kill(pid, signal.SIGKILL)
                proc.send_signal(signal.SIGTERM)
                break
            time.sleep(0 if busy() else 0.005)
        else:
            raise Failure("the run ended (or hung) before the moment of the kill")
        proc.communicate(timeout=60)
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    print(f"  killed after {time.time() - t0:.1f} s; last finished repetitions {sorted(set(last_finished(d)))}, "
          f"{len(glob.glob(os.path.join(d, '*.new')))} temporaries")


def interrupted_run(name, ready, busy, landed, where):
    """Kills runs in a new directory each until a kill lands where landed()
    says; returns that directory."""
    for attempt in range(1, KILL_ATTEMPTS + 1):
        d = fresh_dir(name)
        kill_when(d, lambda: ready(d), lambda: busy(d))
        if landed(d):
            return d
        print(f"  attempt {attempt}: the kill did not land {where}")
    raise Failure(f"no kill landed {where} in {KILL_ATTEMPTS} attempts")


def case_continue():
    done = NRPT - 1
    d = interrupted_run("continue", lambda d: par_all(d, done), lambda d: par_any(d, done),
                        lambda d: set(last_finished(d)) == {done}, f"after repetition {done}")
    # Tails that a crash can leave: half a record on process 5, space the file
    # system extended without its data (zeros) on process 7.
    tails = {5: struct.pack("<i", RECORD_PAYLOAD) + b"\0" * (RECORD_PAYLOAD // 2), 7: b"\0" * RECORD_BYTES}
    for rank, tail in tails.items():
        with open(os.path.join(d, data_file(rank)), "ab") as f:
            f.write(tail)
    p = launch(d)
    check(p.returncode == 0, f"continued run ended with {p.returncode}: {p.stderr[-2000:]}")
    lines = console_lines(p)
    rest = expect_lines(lines, banner() + summary(SUMMARY_CONT, NPROC) + SETUP, "continue")
    check(re.fullmatch(r"   Continuation action node-0:  act =%s{15}" % G, rest[0]), f"continue: {rest[0]!r}")
    cuts = [" Data file %s: partial last record of%9d bytes cut off." % (data_file(r), len(t)) for r, t in tails.items()]
    rest = expect_lines(rest[1:], [" tevak_2init_mpi_bk: initialization done."] + cuts +
                        ["", "  call write_act_mpi:"] + W1, "continue")
    rest = expect_shape(rest, W2_SHAPE, "continue W2")
    rest = expect_lines(rest, T1, "continue")
    # The remaining repetitions and the final report, as the uninterrupted run wrote them.
    ref_lines = open(os.path.join(REF, "console.txt")).read()[:-1].split("\n")
    tail_len = 2 * (NRPT - done) + len(W1) + 1
    expect_lines(rest, ref_lines[-tail_len:], "continue, against the uninterrupted run")
    check(len(rest) == tail_len, f"continue: unexpected lines {rest[tail_len:]!r}")
    # The first repetition after a continued start shows acceptance 0.0.
    ref_progress = open(os.path.join(REF, "progress.d")).read()
    want = ref_progress[:33 + 24] + F(11, 4, 0.0) + "    \n"
    progress = open(os.path.join(d, "progress.d")).read()
    check(progress == want, f"continue: progress.d holds {progress!r}, expected {want!r}")
    expect_files_of_finished_run_allowing_repeats(d)


def case_commit_kill():
    # Inside the commit: some .par files renamed and some not, or temporaries
    # left behind a renamed .par (those of the next prepare come with their .par).
    def inside(d):
        behind = [r for r in range(NPROC) if glob.glob(os.path.join(d, stem(r) + ".*.new"))
                  and not os.path.exists(os.path.join(d, stem(r) + ".par.new"))]
        return len(set(last_finished(d))) > 1 or bool(behind)

    d = interrupted_run("commit_kill", lambda d: par_all(d, 1) and par_any(d, 2), lambda d: par_all(d, 1),
                        inside, "inside the commit")
    p = launch(d)
    check(p.returncode == 0, f"continued run ended with {p.returncode}: {p.stderr[-2000:]}")
    expect_files_of_finished_run_allowing_repeats(d)


def expect_files_of_finished_run_allowing_repeats(d):
    for rank in range(NPROC):
        check(par_irpt(os.path.join(d, stem(rank) + ".par")) == NRPT, f"{stem(rank)}.par irpt")
        ref_head, ref_recs = data_records(os.path.join(REF, data_file(rank)))
        head, recs = data_records(os.path.join(d, data_file(rank)))
        check(head == ref_head, f"{data_file(rank)}: header differs from the uninterrupted run")
        irpts = [rec_irpt(r) for r in recs]
        check(sorted(set(irpts)) == list(range(1, NRPT + 1)), f"{data_file(rank)}: repetitions {irpts}")
        check(irpts == sorted(irpts), f"{data_file(rank)}: repetitions out of order {irpts}")
        for r in recs:
            check(r == ref_recs[rec_irpt(r) - 1],
                  f"{data_file(rank)}: record {rec_irpt(r)} differs from the uninterrupted run")
    check(not glob.glob(os.path.join(d, "*.new")), "temporary status files left")


def case_finished():
    d = fresh_dir("finished", REF)
    before = {f: os.path.getsize(os.path.join(d, f)) for f in os.listdir(d)}
    p = launch(d)
    check(p.returncode == 1, f"exit status {p.returncode}, expected 1")
    lines = console_lines(p)
    rest = expect_lines(lines, banner() + ["", "Runs finished, no more to continue.", "",
                                           "", "To start over, remove all status files.", ""] + LERROR,
                        "finished")
    check(rest == [], f"finished: unexpected lines {rest!r}")
    check(stop_texts(p.stderr, "tevak_2init_mpi: lerror.") == NPROC, "finished: stop texts")
    after = {f: os.path.getsize(os.path.join(d, f)) for f in os.listdir(d) if f != "progress.d"}
    check(after == before, "finished: files changed")


def case_mismatch():
    bits = struct.unpack("<q", struct.pack("<d", BETA1))[0] ^ 1
    beta1_next = struct.unpack("<d", struct.pack("<q", bits))[0]
    beta_lines = ["", "beta0 beta1: NOT MATCH! ", ""]
    lengths_lines = ["", "nreq nequi nrpt nsw nmeas: NOT MATCH! ", ""]
    # name, ranks whose record is changed, the change, the lines expected before the lerror line
    rows = (
        ("beta1_all", range(NPROC), dict(beta1=beta1_next), beta_lines),
        ("beta1_one", [5], dict(beta1=beta1_next),
         ["", "Continuation check failed on some processes only, ranks:", I(4, 5)]),
        # finished runs of builds with one repetition more and one less than this one
        ("longer_run", range(NPROC), dict(nrpt=NRPT + 1, irpt=NRPT + 1), lengths_lines),
        ("shorter_run", range(NPROC), dict(nrpt=NRPT - 1, irpt=NRPT - 1), lengths_lines),
    )
    for name, ranks, change, lines in rows:
        d = fresh_dir(name, REF)
        for r in range(NPROC):
            path = os.path.join(d, stem(r) + ".par")
            set_par(path, **{"irpt": NRPT - 1, **(change if r in ranks else {})})
        before = files_at_rest(d)
        p = launch(d)
        check(p.returncode == 1, f"{name}: exit status {p.returncode}, expected 1")
        rest = expect_lines(console_lines(p), banner() + lines + LERROR, name)
        check(rest == [], f"{name}: unexpected lines {rest!r}")
        check(stop_texts(p.stderr, "tevak_2init_mpi: lerror.") == NPROC, f"{name}: stop texts")
        check(files_at_rest(d) == before, f"{name}: files changed")


def case_bak():
    for name, src in (("bak_fresh", None), ("bak_continued", REF)):
        d = fresh_dir(name, src)
        if src:
            for r in range(NPROC):
                set_par(os.path.join(d, stem(r) + ".par"), irpt=NRPT - 1)
        open(os.path.join(d, "SU3LGT.bak"), "w").close()
        p = launch(d)
        check(p.returncode == 1, f"{name}: exit status {p.returncode}, expected 1")
        first = SUMMARY_CONT if src else SUMMARY_FRESH
        rest = expect_lines(console_lines(p), banner() + summary(first, NPROC) +
                            ["tevak_2init_mpi stop see MPI*.d."], name)
        check(rest == [], f"{name}: unexpected lines {rest!r}")
        check(stop_texts(p.stderr, "tevak_2init_mpi: Continuation not implemented.") == NPROC,
              f"{name}: stop texts")
        check(not glob.glob(os.path.join(d, "SU3LGT4d*")) or src, f"{name}: a data file was written")


def case_np27():
    d = fresh_dir("np27")
    # A rewrite that a crash left behind: a job of another size must not undo it.
    leftover = stem(3) + ".par.new"
    open(os.path.join(d, leftover), "wb").write(b"\0" * 30)
    p = launch(d, nproc=27)
    check(p.returncode == 1, f"exit status {p.returncode}, expected 1")
    rest = expect_lines(console_lines(p), banner() + summary(SUMMARY_FRESH, 27) +
                        ["", "n_proc.ne.2*msmpi", ""] + LERROR, "np27")
    check(rest == [], f"np27: unexpected lines {rest!r}")
    check(stop_texts(p.stderr, "tevak_2init_mpi: lerror.") == 27, "np27: stop texts")
    check(sorted(os.listdir(d)) == [leftover, "progress.d"], f"np27: files {sorted(os.listdir(d))}")
    progress = open(os.path.join(d, "progress.d")).read()
    want = "mpib: nreq,nequi,one:".rjust(33) + I(12, NREQ) + I(12, NEQUI) + "     1.0000    \n"
    check(progress == want, f"np27: progress.d holds {progress!r}, expected {want!r}")


def files_at_rest(d):
    """Every file of the run but the progress line, with its bytes."""
    return {f: open(os.path.join(d, f), "rb").read() for f in sorted(os.listdir(d)) if f != "progress.d"}


def continued_copy(name):
    d = fresh_dir(name, REF)
    for r in range(NPROC):
        set_par(os.path.join(d, stem(r) + ".par"), irpt=NRPT - 1)
    return d


def case_faults():
    # A process without its .par would start fresh while the others continue.
    d = continued_copy("no_par")
    os.remove(os.path.join(d, stem(5) + ".par"))
    p = launch(d)
    check(p.returncode == 1, f"no_par: exit status {p.returncode}")
    rest = expect_lines(console_lines(p), banner() + [
        "", "Status files disagree: last finished repetition from     0 to%6d" % (NRPT - 1), "",
        " Status file %s.par: missing, out of line." % stem(5)], "no_par")
    check(rest == [], f"no_par: unexpected lines {rest!r}")
    check(stop_texts(p.stderr, "tevak_2mpib: status files disagree.") == NPROC, "no_par: stop texts")

    # A continued start without its configuration ends the whole job.
    d = continued_copy("no_asu3")
    os.remove(os.path.join(d, stem(5) + ".asu3"))
    p = launch(d)
    check(p.returncode != 0, "no_asu3: exit status 0")
    check("\ntevak_2init_mpi_bk: Aborted!\n" in p.stdout, "no_asu3: no Aborted! line")
    check(stop_texts(p.stderr, "SU3 arrays cannot be recovered from *.asu3 file.") == 1, "no_asu3: stop text")

    # A generator state that the generator cannot reach ends the whole job and changes no file.
    d = continued_copy("bad_ran")
    ran = os.path.join(d, stem(5) + ".ran")
    b = bytearray(open(ran, "rb").read())
    struct.pack_into("<i", b, 4 + 800, 98)  # i97
    open(ran, "wb").write(b)
    before = files_at_rest(d)
    p = launch(d)
    check(p.returncode == 1, f"bad_ran: exit status {p.returncode}")
    line = " Status file %s.ran: impossible generator state, the run cannot continue." % stem(5)
    check(console_lines(p)[-1] == line, f"bad_ran: last line {console_lines(p)[-1]!r}")
    check(stop_texts(p.stderr, DAMAGED) == NPROC, "bad_ran: stop texts")
    check(files_at_rest(d) == before, "bad_ran: files changed")

    # A missing data file: no process rewrites its status files.
    d = continued_copy("no_data")
    os.remove(os.path.join(d, data_file(5)))
    p = launch(d)
    check(p.returncode == 1, f"no_data: exit status {p.returncode}")
    lines = console_lines(p)
    missing = " Data file %s missing: record%6d not appended." % (data_file(5), NRPT)
    want = [missing, "", "tevakrw_meas: a data record is missing, status files kept.", ""]
    check(lines[-4:] == want and lines.count(missing) == 1, f"no_data: last lines {lines[-4:]!r}")
    check(stop_texts(p.stderr, "tevakrw_meas: data file append failed.") == NPROC, "no_data: stop texts")
    check(all(par_irpt(os.path.join(d, stem(r) + ".par")) == NRPT - 1 for r in range(NPROC)),
          "no_data: a process rewrote its status files")
    check(not glob.glob(os.path.join(d, "*.new")), "no_data: temporary status files left")

    # Status rewrites cut off by a crash: process 5 before renaming its .par
    # (the others had committed), process 6 after it. Both roll forward.
    d = fresh_dir("recover", REF)
    for f in (stem(5) + ".par", stem(5) + ".ran", stem(5) + ".asu3", stem(6) + ".asu3"):
        shutil.copy2(os.path.join(d, f), os.path.join(d, f + ".new"))
    set_par(os.path.join(d, stem(5) + ".par"), irpt=NRPT - 1)  # its state before the commit
    p = launch(d)
    check(p.returncode == 1, f"recover: exit status {p.returncode}")
    rest = expect_lines(console_lines(p), banner() + ["", "Runs finished, no more to continue.", "",
                                                      "", "To start over, remove all status files.", ""] +
                        LERROR, "recover")
    check(rest == [], f"recover: unexpected lines {rest!r}")
    for f in (stem(5) + ".par", stem(5) + ".ran", stem(5) + ".asu3", stem(6) + ".asu3"):
        check(open(os.path.join(d, f), "rb").read() == open(os.path.join(REF, f), "rb").read(),
              f"recover: {f} not rolled forward")
    check(not glob.glob(os.path.join(d, "*.new")), "recover: temporary status files left")


def left_running(d):
    """The program's processes in d still running 5 s after its launcher
    ended (the launcher may return while it is still ending them); they are
    killed."""
    t0 = time.time()
    while program_processes(cwd=d) and time.time() - t0 < 5:
        time.sleep(0.1)
    left = program_processes(cwd=d)
    for pid in left:
        os.kill(pid, signal.SIGKILL)
    return left


def fault_env(log, **faults):
    """The environment that preloads the fsync fault library, its log emptied."""
    if os.path.exists(log):
        os.remove(log)
    return dict(LD_PRELOAD=FAULT_LIB, SU3LGT_FAULT_LOG=log, **faults)


def injected(log):
    """The failures the library injected: (process name, pid, path, error) each."""
    return [tuple(line.split(" ")) for line in open(log).read().splitlines()] if os.path.exists(log) else []


def case_fsync():
    check(FAULT_LIB and os.path.isfile(FAULT_LIB), "the fsync fault library is not given")

    # File systems that cannot sync a directory: the run is the reference run, byte for byte.
    d = fresh_dir("fsync_dirsync")
    log = os.path.join(WORK, "fsync_dirsync.faults")
    p = launch(d, extra_env=fault_env(log, SU3LGT_FAULT_DIRSYNC="EINVAL"))
    check(p.returncode == 0, f"dirsync: exit status {p.returncode}: {p.stderr[-2000:]}")
    # Otherwise the test would pass without the library doing anything.
    pids = {pid for comm, pid, _, err in injected(log) if comm == "tevak_2mpib" and err == "EINVAL"}
    check(len(pids) == NPROC, f"dirsync: failures injected into {len(pids)} of the program's processes")
    check(p.stdout == open(os.path.join(REF, "console.txt")).read(), "dirsync: console differs from the reference")
    patterns = ("pid*.par", "pid*.ran", "pid*.asu3", "SU3LGT*.D")
    names = sorted(os.path.basename(f) for pat in patterns for f in glob.glob(os.path.join(REF, pat)))
    got = sorted(os.path.basename(f) for pat in patterns for f in glob.glob(os.path.join(d, pat)))
    check(got == names, f"dirsync: files {got} differ from the reference's {names}")
    for f in names:
        check(open(os.path.join(d, f), "rb").read() == open(os.path.join(REF, f), "rb").read(),
              f"dirsync: {f} differs from the reference")
    check(not glob.glob(os.path.join(d, "*.new")), "dirsync: temporary status files left")

    # The data record of repetition 2 on process 5 does not reach the disk:
    # the whole job ends before any process commits repetition 2.
    d = fresh_dir("fsync_eio")
    log = os.path.join(WORK, "fsync_eio.faults")
    p = launch(d, extra_env=fault_env(log, SU3LGT_FAULT_EIO_FILE=data_file(5), SU3LGT_FAULT_EIO_AT="2"))
    check(p.returncode == 1, f"eio: exit status {p.returncode}, expected 1: {p.stderr[-2000:]}")
    faults = injected(log)
    path = os.path.join(os.path.realpath(d), data_file(5))
    check(len(faults) == 1 and faults[0][0] == "tevak_2mpib" and faults[0][2:] == (path, "EIO"),
          f"eio: injected failures {faults}")
    msg = f"fsync failed: unit 11, file {data_file(5)}: Input/output error"
    check(stop_texts(p.stderr, msg) == 1, f"eio: {msg!r} not on the error stream once: {p.stderr[-2000:]}")
    left = left_running(d)
    check(not left, f"eio: {len(left)} processes of the program still running after the launcher ended")
    check(last_finished(d) == [1] * NPROC, f"eio: last finished repetitions {sorted(set(last_finished(d)))}")
    p = launch(d)
    check(p.returncode == 0, f"eio restart: exit status {p.returncode}: {p.stderr[-2000:]}")
    expect_files_of_finished_run_allowing_repeats(d)


def stopped_in_rewrite():
    """A run killed while its processes rewrite their status files after the
    last repetition: every .par records the one before, and some processes
    hold temporaries of the last. Returns the directory and, by rank, the
    temporaries each process holds."""
    done = NRPT - 1

    def prepared(d):
        """Processes holding all three temporaries: in the rewrite after the
        last repetition, not finishing the commit of the one before."""
        names = set(os.listdir(d))
        return sum(1 for r in range(NPROC) if all(f"{stem(r)}.{x}.new" in names for x in ("par", "ran", "asu3")))

    d = interrupted_run("damaged_stopped", lambda d: par_all(d, done) and prepared(d) >= NPROC // 2,
                        lambda d: par_all(d, done), lambda d: set(last_finished(d)) == {done} and prepared(d) >= 2,
                        f"in the status rewrite after repetition {done}")
    temps = {r: sorted(x for x in ("par", "ran", "asu3") if os.path.exists(os.path.join(d, f"{stem(r)}.{x}.new")))
             for r in range(NPROC)}
    full = [r for r in range(NPROC) if len(temps[r]) == 3]
    print(f"  stopped run: {len(full)} processes with all temporaries, "
          f"{sum(1 for t in temps.values() if 0 < len(t) < 3)} with some, {sum(1 for t in temps.values() if not t)} with none")
    check(len(full) >= 2, "fewer than two processes hold all their temporaries")
    return d, temps


def patch(path, offset, data):
    b = bytearray(open(path, "rb").read())
    b[offset:offset + len(data)] = data
    open(path, "wb").write(b)


def flip(path, offset, mask):
    b = bytearray(open(path, "rb").read())
    b[offset] ^= mask
    open(path, "wb").write(b)


def case_damaged():
    """Damaged files in a run stopped in the middle of its status rewrite:
    the start either repairs what a crash can leave and finishes with the
    uninterrupted run's records, or ends naming the damaged file and changes
    nothing."""
    stopped, temps = stopped_in_rewrite()
    full = [r for r in range(NPROC) if len(temps[r]) == 3]
    a, b = full[0], full[1]  # processes holding all their temporaries
    rnd = random.Random(12)
    garbage = lambda n: bytes(rnd.randrange(256) for _ in range(n))
    status = lambda d, r, ext: os.path.join(d, f"{stem(r)}.{ext}")
    data = lambda d, r: os.path.join(d, data_file(r))
    rec2 = HEADER_BYTES + RECORD_BYTES  # where the record after the first begins
    three = next((r for r in range(NPROC) if os.path.getsize(data(stopped, r)) == HEADER_BYTES + NRPT * RECORD_BYTES),
                 None)

    def commit(d, r, exts):
        for ext in exts:
            os.replace(status(d, r, ext + ".new"), status(d, r, ext))

    def drop_temps(d, r):
        for ext in temps[r]:
            os.remove(status(d, r, ext + ".new"))

    def keep_temps_of(d, ranks):
        """Removes every other process's temporaries (the kill may have torn some)."""
        for r in temps:
            if r not in ranks:
                drop_temps(d, r)

    def fresh_par_new(d, r):
        drop_temps(d, r)
        open(status(d, r, "par.new"), "wb").write(garbage(PAR_BYTES))

    FINISH = None
    cases = [
        ("as the kill left it", lambda d: None, FINISH),
        ("torn data tail after the last record", lambda d: open(data(d, 7), "ab").write(garbage(RECORD_BYTES // 3)),
         FINISH),
        ("zeroed temporary .par", lambda d: open(status(d, a, "par.new"), "wb").write(bytes(PAR_BYTES)), FINISH),
        ("stray garbled temporary .par", lambda d: fresh_par_new(d, 11), FINISH),
        # 1: one .par out of line must not drive the others' recovery
        ("a .par recording repetition 7", lambda d: set_par(status(d, 13, "par"), irpt=7), stem(13) + ".par"),
        ("truncated .par", lambda d: os.truncate(status(d, 5, "par"), 40), stem(5) + ".par"),
        ("zeroed .par", lambda d: open(status(d, 5, "par"), "wb").write(bytes(PAR_BYTES)), stem(5) + ".par"),
        ("garbled .par", lambda d: open(status(d, 5, "par"), "wb").write(garbage(PAR_BYTES)), stem(5) + ".par"),
        ("truncated .ran", lambda d: os.truncate(status(d, 5, "ran"), 500), stem(5) + ".ran"),
        ("zeroed .ran", lambda d: open(status(d, 5, "ran"), "wb").write(bytes(RAN_BYTES)), stem(5) + ".ran"),
        ("garbled .ran", lambda d: patch(status(d, 5, "ran"), 4, garbage(RAN_BYTES - 8)), stem(5) + ".ran"),
        ("truncated .asu3", lambda d: os.truncate(status(d, 5, "asu3"), ASU3_BYTES - 8), stem(5) + ".asu3"),
        ("zeroed .asu3", lambda d: open(status(d, 5, "asu3"), "wb").write(bytes(ASU3_BYTES)), stem(5) + ".asu3"),
        # 4: links read back are checked
        ("a NaN in the .asu3", lambda d: patch(status(d, 5, "asu3"), 4 + 8 * 1000, b"\xff" * 8), stem(5) + ".asu3"),
        ("one exponent bit flipped in the .asu3", lambda d: flip(status(d, 5, "asu3"), 4 + 8 * 777 + 6, 0x80),
         stem(5) + ".asu3"),
        # 2: a leftover beside a committed .par is installed only when whole
        ("short stray .ran temporary", lambda d: (commit(d, a, ["par"]), os.truncate(status(d, a, "ran.new"), 100)),
         stem(a) + ".ran.new"),
        ("garbled stray .asu3 temporary",
         lambda d: (commit(d, a, ["par", "ran"]), patch(status(d, a, "asu3.new"), 4 + 8 * 3000, garbage(64))),
         stem(a) + ".asu3.new"),
        ("zeroed temporary .par beside another process's commit",
         lambda d: (commit(d, a, ["par", "ran", "asu3"]), open(status(d, b, "par.new"), "wb").write(bytes(PAR_BYTES))),
         stem(b) + ".par.new"),
        # files of another run are the continuation check's, not damage
        ("a .par of another run", lambda d: set_par(status(d, 0, "par"), nrpt=NRPT + 1),
         "nreq nequi nrpt nsw nmeas: NOT MATCH! ", "tevak_2init_mpi: lerror."),
        ("temporary .par of another run beside another process's commit",
         lambda d: (keep_temps_of(d, [a, b]), commit(d, a, ["par", "ran", "asu3"]),
                    set_par(status(d, b, "par.new"), nrpt=NRPT + 1)),
         stem(b) + ".par.new: a record of another run", "tevak_2mpib: files of another run, nothing changed."),
        # 3: the committed record is never cut
        ("damaged length word of the committed record", lambda d: patch(data(d, 9), rec2, b"\x07"), data_file(9)),
        ("zeroed data file header", lambda d: patch(data(d, 9), 0, bytes(HEADER_BYTES)), data_file(9)),
        # 5: processes that disagree are named
        ("a .par one repetition behind", lambda d: set_par(status(d, 17, "par"), irpt=NRPT - 2), stem(17) + ".par",
         "tevak_2mpib: status files disagree."),
    ]
    if three is not None:
        cases.insert(2, ("damaged length word of the uncommitted record",
                         lambda d: patch(data(d, three), rec2 + RECORD_BYTES, b"\x07"), FINISH))
    failures = []
    # A failing row names the file and ends every process with its stop
    # text: the damage stop's unless the row gives another.
    for what, damage, name, *text in cases:
        d = os.path.join(WORK, "damaged")
        shutil.rmtree(d, ignore_errors=True)
        shutil.copytree(stopped, d)
        damage(d)
        before = files_at_rest(d)
        p = launch(d)
        try:
            check(not left_running(d), "processes left running")
            if name is FINISH:
                check(p.returncode == 0, f"exit status {p.returncode}: {p.stderr[-1500:]}")
                expect_files_of_finished_run_allowing_repeats(d)
            else:
                check(p.returncode != 0, "exit status 0")
                named = [line for line in console_lines(p) if name in line]
                check(named, f"{name} not named; console ends {console_lines(p)[-6:]!r}")
                stop = text[0] if text else DAMAGED
                check(stop_texts(p.stderr, stop) == NPROC, f"not every process stopped with {stop!r}")
                print(f"    {named[0]}")
                check(files_at_rest(d) == before, "files changed")
        except Failure as e:
            failures.append(f"{what}: {e}")
            print(f"  FAILED {what}: {e}")
    check(not failures, "; ".join(failures))


CASES = {"fresh": case_fresh, "continue": case_continue, "commit_kill": case_commit_kill, "finished": case_finished,
         "mismatch": case_mismatch, "bak": case_bak, "np27": case_np27, "faults": case_faults,
         "fsync": case_fsync, "damaged": case_damaged}

if __name__ == "__main__":
    os.makedirs(WORK, exist_ok=True)
    if CASE not in ("fresh", "np27"):
        check(os.path.isfile(os.path.join(REF, data_file(0))), "the fresh run's reference is missing")
    try:
        CASES[CASE]()
    except Failure as e:
        print(f"FAILED {CASE}: {e}")
        sys.exit(1)
    print(f"passed {CASE}")
