# Reference for the main-screen benchmark: builds the results area and task table of a
# document with 100 tasks and 10 criteria (1,000 score cells) with the same widgets and
# options as the program, then prints the microseconds from the first widget to the end
# of the first full update.
source [file join [file dirname [info script]] ref_common.tcl]

wm geometry . 950x750+0+0
frame .m -borderwidth 3
pack .m
update

set t0 [clock microseconds]
set font {Arial 11}
set tfont {Arial 11 bold}
set r [frame .m.res -borderwidth 3]
grid $r -row 2 -column 0 -columnspan 6 -sticky nsew -pady 10
button $r.add -text Add -command noop
grid $r.add -row 0 -column 0 -columnspan 3
set t [frame $r.tt -borderwidth 3]

label $t.t0 -text " " -width 4 -font $tfont -justify center -relief ridge
label $t.t1 -text Task -width 20 -font $tfont -justify left -relief ridge
label $t.t2 -text Overall -width 7 -font $tfont -justify center -relief ridge
set title [list $t.t0 $t.t1 $t.t2]
for {set c 1} {$c <= $ncrits} {incr c} {
    button $t.h$c -text [crit_name $c] -height 1 -font $tfont -justify center -command noop \
        -highlightbackground red
    lappend title $t.h$c
}
set col 0
foreach w $title { grid $w -row 0 -column $col -sticky nsew; incr col }

for {set i 1} {$i <= $ntasks} {incr i} {
    button $t.d$i -text * -height 1 -command noop
    entry $t.n$i -font $font -relief ridge
    $t.n$i insert 0 [task_name $i]
    $t.n$i configure -validate all -validatecommand {check %P}
    label $t.o$i -text 0 -font $font -justify center -relief ridge
    set row [list $t.d$i $t.n$i $t.o$i]
    for {set c 1} {$c <= $ncrits} {incr c} {
        label $t.s${i}_$c -text 0 -width 5 -font $font -justify center -relief ridge
        lappend row $t.s${i}_$c
    }
    set col 0
    foreach w $row { grid $w -row $i -column $col -sticky nsew; incr col }
}
grid $t -row 1 -column 0 -columnspan 6 -sticky nsew -pady 10
force_windows $t
finish $t0
