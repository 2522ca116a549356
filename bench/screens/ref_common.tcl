# Shared by the reference scripts: the benchmark document (the same names and outcomes
# that bench_screens builds) and the timing helpers. Run by wish, not by the program.
# Usage: wish ref_*.tcl MODE TASKS [CRITERIA] (MODE: main, compare, scroll or chart).
set mode [lindex $argv 0]
set ntasks [expr {[llength $argv] > 1 ? [lindex $argv 1] : 100}]
set ncrits [expr {[llength $argv] > 2 ? [lindex $argv 2] : 10}]
set forced [expr {$mode eq "forced"}]

# As in the program, the main screen's fonts are in use before a screen opens: loading
# them is not part of opening a screen, and while a widget holds Tk's default font Tk does
# not open and drop it again for every widget made with a font of its own.
set i 0
foreach f {TkDefaultFont {Arial 11} {Arial 11 bold}} { label .font[incr i] -text Aa -font $f }

proc noop {args} {}
proc check {text} { return 1 }

proc task_name {i} { return [format "task-%03d" $i] }
proc crit_name {c} { return [format "crit-%02d" $c] }

# Outcome of the k-th pair of criterion c: {} undecided, 1 left better, 0 right better.
proc outcome {k c} {
    switch [expr {($k + $c) % 3}] {
        0 { return {} }
        1 { return 1 }
        2 { return 0 }
    }
}

# Comparison pairs in the model's order: task identifiers sorted as text, i before j.
proc pairs {} {
    global ntasks
    set ids {}
    for {set i 1} {$i <= $ntasks} {incr i} { lappend ids t$i }
    set ids [lsort $ids]
    set out {}
    set n [llength $ids]
    for {set i 0} {$i < $n} {incr i} {
        for {set j [expr {$i + 1}]} {$j < $n} {incr j} {
            lappend out [lindex $ids $i] [lindex $ids $j]
        }
    }
    return $out
}

# Creates the X windows of a frame's children, last first, when asked to.
proc force_windows {parent} {
    global forced
    if {!$forced} return
    foreach w [lreverse [winfo children $parent]] { winfo id $w }
}

proc finish {t0} {
    update
    puts [expr {[clock microseconds] - $t0}]
    exit 0
}
