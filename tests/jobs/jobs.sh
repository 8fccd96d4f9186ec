# shellcheck shell=bash
# Runs checks as jobs side by side, as many at once as the cores allow.
# Sourced by tests/jobs/checks.sh (for .ci/run and `make check`), which names
# the jobs, then runs them:
#   job NAME CORES AFTER COMMAND
#   run_jobs
# CORES: what the job may use, given to it as JOBS (what make and ctest
# run at once); more than the machine has counts as all of it, and "alone"
# as all of it with nothing else running. AFTER: the jobs it waits for,
# separated by spaces. COMMAND: a line of bash. With CHECKS_LIST set,
# run_jobs runs nothing and lists the jobs instead, NAME|AFTER a line.
# Each job has a log of its own in build/checks/, its own temporary folder
# (TMPDIR and TMUX_TMPDIR) and no standard input. A job that passes is one
# line; the first that fails is shown with its whole log, the others are
# stopped, and the run fails. Whatever a job leaves running (a daemon
# started as it went: a tmux server, wine's) is stopped when it ends. A
# table of each job's minutes ends the run.

declare -a job_names=()
declare -A job_cores=() job_after=() job_command=() job_state=() job_started=() job_ended=()
declare -A pid_job=()
jobs_cores=${CHECKS_CORES:-$(nproc)} # CHECKS_CORES: as if the machine had that many
jobs_logs=build/checks
jobs_begun=$EPOCHREALTIME
# Phases that ran before the jobs, for the table: name and seconds.
declare -a jobs_noted=()

job() { # NAME CORES AFTER COMMAND
    job_names+=("$1")
    job_cores[$1]=$2
    job_after[$1]=$3
    job_command[$1]=$4
    job_state[$1]=waiting
}

# A phase before the jobs (such as the installs), with its seconds.
note_phase() { # NAME SECONDS
    jobs_noted+=("$1" "$2")
}

cores_of() { # NAME: the cores the job takes from the machine
    local cores=${job_cores[$1]}
    if [ "$cores" = alone ] || ((cores > jobs_cores)); then
        echo "$jobs_cores"
    else
        echo "$cores"
    fi
}

minutes() { # SECONDS, as an expression such as "END - START"
    awk "BEGIN { printf \"%.1f\", ($1) / 60 }"
}

# A marker in each job's environment: what is still running with it once
# the job has ended was left behind by it.
job_marker() { # NAME
    echo "personal-details-checks-$$-$1"
}

# Stops every process whose environment carries the job's marker.
stop_leftovers() { # NAME
    local marker signal pids=()
    marker="PERSONAL_DETAILS_JOB=$(job_marker "$1")"
    for signal in TERM KILL; do
        # (a command substitution: `wait -n` may take a process substitution for a job)
        mapfile -t pids < <(grep -lsxzF "$marker" /proc/[0-9]*/environ | cut -d / -f 3 || true)
        ((${#pids[@]} > 0)) || return 0
        kill -"$signal" "${pids[@]}" 2>/dev/null || true
        sleep 2
    done
}

start_job() { # NAME
    local name=$1 cores
    cores=$(cores_of "$name")
    mkdir -p "$jobs_tmp/$name"
    (
        export JOBS=$cores TMPDIR=$jobs_tmp/$name TMUX_TMPDIR=$jobs_tmp/$name
        export PERSONAL_DETAILS_JOB
        PERSONAL_DETAILS_JOB=$(job_marker "$name")
        exec bash -c "${job_command[$name]}"
    ) </dev/null >"$jobs_logs/$name.log" 2>&1 &
    pid_job[$!]=$name
    job_state[$name]=running
    job_started[$name]=$EPOCHREALTIME
    jobs_free=$((jobs_free - cores))
    jobs_running=$((jobs_running + 1))
    [ "${job_cores[$name]}" = alone ] && jobs_alone=true
    return 0
}

ready() { # NAME: whether it may start now
    local name=$1 before
    [ "${job_state[$name]}" = waiting ] || return 1
    for before in ${job_after[$name]}; do
        [ "${job_state[$before]}" = passed ] || return 1
    done
    $jobs_alone && return 1
    if [ "${job_cores[$name]}" = alone ]; then
        ((jobs_running == 0))
    else
        (($(cores_of "$name") <= jobs_free))
    fi
}

# Stops the jobs still running, each process group whole, then what they
# left behind.
stop_jobs() {
    local pid name
    set +m # and no word from the shell on each job it stops
    for pid in "${!pid_job[@]}"; do
        name=${pid_job[$pid]}
        [ "${job_state[$name]}" = running ] || continue
        kill -TERM -- "-$pid" 2>/dev/null || true
    done
    for pid in "${!pid_job[@]}"; do
        name=${pid_job[$pid]}
        [ "${job_state[$name]}" = running ] || continue
        # piuparts and its kind clean up their roots on TERM: a little time.
        for _ in $(seq 20); do
            kill -0 -- "-$pid" 2>/dev/null || break
            sleep 1
        done
        kill -KILL -- "-$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        job_state[$name]=stopped
        job_ended[$name]=$EPOCHREALTIME
        stop_leftovers "$name"
    done
}

print_table() {
    local name started ended i
    echo
    printf '%-22s %5s %7s %7s\n' phase cores start minutes
    for ((i = 0; i < ${#jobs_noted[@]}; i += 2)); do
        printf '%-22s %5s %7s %7s\n' "${jobs_noted[i]}" - - "$(minutes "${jobs_noted[i + 1]}")"
    done
    for name in "${job_names[@]}"; do
        started=${job_started[$name]:-}
        [ -n "$started" ] || continue
        ended=${job_ended[$name]:-$EPOCHREALTIME}
        printf '%-22s %5s %7s %7s  %s\n' "$name" "$(cores_of "$name")" \
            "$(minutes "$started - $jobs_begun")" "$(minutes "$ended - $started")" "${job_state[$name]}"
    done
    printf '%-22s %5s %7s %7s\n' "all jobs, on $jobs_cores cores" - - "$(minutes "$EPOCHREALTIME - $jobs_begun")"
}

run_jobs() {
    local name pid status
    if [ -n "${CHECKS_LIST:-}" ]; then
        for name in "${job_names[@]}"; do
            echo "$name|${job_after[$name]}"
        done
        return
    fi
    mkdir -p "$jobs_logs"
    jobs_tmp=$(mktemp -d -t personal-details-checks.XXXXXX)
    jobs_free=$jobs_cores jobs_running=0 jobs_alone=false
    # Each job in a process group of its own, so that it can be stopped whole.
    set -m
    trap 'stop_jobs; rm -rf --one-file-system "$jobs_tmp"' EXIT
    trap 'exit 130' INT TERM
    while :; do
        for name in "${job_names[@]}"; do
            if ready "$name"; then
                start_job "$name"
            fi
        done
        ((jobs_running > 0)) || break
        status=0
        pid=
        wait -n -p pid || status=$?
        [[ -n $pid && -n ${pid_job[$pid]:-} ]] || continue
        name=${pid_job[$pid]}
        job_ended[$name]=$EPOCHREALTIME
        jobs_running=$((jobs_running - 1))
        jobs_free=$((jobs_free + $(cores_of "$name")))
        [ "${job_cores[$name]}" = alone ] && jobs_alone=false
        stop_leftovers "$name"
        if ((status != 0)); then
            job_state[$name]=failed
            echo "failed: $name (status $status, $(minutes "${job_ended[$name]} - ${job_started[$name]}") min); its log, $jobs_logs/$name.log:"
            cat "$jobs_logs/$name.log"
            stop_jobs
            print_table
            return 1
        fi
        job_state[$name]=passed
        echo "passed: $name ($(minutes "${job_ended[$name]} - ${job_started[$name]}") min)"
    done
    for name in "${job_names[@]}"; do
        [ "${job_state[$name]}" = passed ] || {
            echo "never ran: $name, which waits for ${job_after[$name]}"
            print_table
            return 1
        }
    done
    print_table
}
