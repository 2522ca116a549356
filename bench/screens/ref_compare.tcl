# Reference for the compare-screen benchmark: builds the compare screen of one criterion
# of a document with 100 tasks (4,950 pairs, one row of label, button, label each) with
# the same widgets and options as the program, then prints the microseconds from the
# first widget to the end of the first full update.
source [file join [file dirname [info script]] ref_common.tcl]

wm geometry . 950x750+0+0
update

proc resize {cv item w h} {
    set h [expr {min($h, 651)}]
    set w [expr {min($w, 750)}]
    $cv configure -scrollregion [$cv bbox $item] -height $h -width $w
}
proc wheel {cv delta} {
    set n [expr {-int($delta / 120)}]
    if {$n != 0} { $cv yview scroll $n units }
}

set t0 [clock microseconds]
set font {Arial 11}
frame .compare
set sub [frame .compare.sub -borderwidth 3]
grid $sub -row 0 -column 0 -columnspan 3 -sticky nsew -pady 10
button $sub.done -text Done -height 1 -command noop
grid $sub.done -row 0 -column 0
button $sub.sort -text Sort -height 1 -command noop
grid $sub.sort -row 0 -column 1
label $sub.crit -text "Compare using criteria: [crit_name 1]" -font $font -relief ridge -justify left
grid $sub.crit -row 0 -column 2 -columnspan 2 -sticky news
label $sub.ctx -text "" -font $font -relief ridge -justify left -pady 10
grid $sub.ctx -row 1 -column 0 -columnspan 3 -sticky news

set sc [frame $sub.scroll]
scrollbar $sc.sb -orient vertical
pack $sc.sb -side right -fill y -expand 0
canvas $sc.cv -yscrollcommand [list $sc.sb set]
pack $sc.cv -side left -fill both -expand 1
$sc.sb configure -command [list $sc.cv yview]
set in [frame $sc.cv.in -background [$sc.cv cget -background]]
set item [$sc.cv create window 4 4 -anchor nw -window $in]
bind $in <Configure> [list resize $sc.cv $item %w %h]
bind all <MouseWheel> [list wheel $sc.cv %D]
grid $sc -row 2 -column 0 -columnspan 3 -sticky nw

set texts {{} " ~ " 1 "<--" 0 "-->"}
set k 0
foreach {a b} [pairs] {
    set res [outcome $k 1]
    switch -- $res {
        {} { set lbg lightgray; set rbg lightgray }
        1 { set lbg green; set rbg darkgray }
        0 { set lbg darkgray; set rbg green }
    }
    label $in.l$k -text [task_name [string range $a 1 end]] -anchor w -relief ridge -background $lbg
    button $in.b$k -text [dict get $texts $res] -height 1 -justify center -command noop
    label $in.r$k -text [task_name [string range $b 1 end]] -anchor w -relief ridge -background $rbg
    set row [expr {$k + 1}]
    grid $in.l$k -row $row -column 0 -sticky news
    grid $in.b$k -row $row -column 1 -sticky news
    grid $in.r$k -row $row -column 2 -sticky news
    incr k
}
force_windows $in
grid .compare -row 0 -column 0 -sticky w -padx 20
finish $t0
