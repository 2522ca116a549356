# Reference for the compare-screen benchmarks, the plain-Tcl form of what the program does:
# reads every pair of one criterion (name and outcome), sorts them as the screen does
# (undecided first, then left wins, then right wins, names from highest to lowest), and
# makes and shows only the rows that fit in the viewport (below the question panel and the
# line of controls), with the same widgets and options. Mode "compare" prints the microseconds to the end of the first full update;
# mode "scroll" then moves through all pairs a page at a time and prints the worst step.
source [file join [file dirname [info script]] ref_common.tcl]

wm geometry . 950x750+0+0
update

proc noop_press {i} {}

set t0 [clock microseconds]
set font {Arial 11}
frame .compare
set sub [frame .compare.sub -borderwidth 3]
grid $sub -row 1 -column 0 -columnspan 3 -sticky nsew -pady 10
grid rowconfigure .compare 1 -weight 1
grid anchor .compare nw
button $sub.done -text Done -height 1 -command noop
grid $sub.done -row 0 -column 0
button $sub.sort -text Sort -height 1 -command noop
grid $sub.sort -row 0 -column 1
label $sub.crit -text "Compare using criteria: [crit_name 1]" -font $font -relief ridge \
    -justify left -anchor w -wraplength 700
grid $sub.crit -row 0 -column 2 -columnspan 2 -sticky news
label $sub.ctx -text "" -font $font -relief ridge -justify left -anchor w -pady 10 -wraplength 700
grid $sub.ctx -row 1 -column 0 -columnspan 3 -sticky news
foreach {w name} {.compare compare .compare.sub compare-subframe done compare-done \
        sort compare-sort crit compare-crit ctx compare-context} {
    if {[string index $w 0] ne "."} { set w $sub.$w }
    set ::gname($w) $name
}

# The pairs, sorted by the screen's key.
set rows {}
set k 0
foreach {a b} [pairs] {
    set res [outcome $k 1]
    lappend rows [list [expr {$res eq ""}] [expr {$res eq "" ? 0 : $res}] \
        [task_name [string range $a 1 end]] [task_name [string range $b 1 end]] $k $res]
    incr k
}
# lsort is a merge sort, stable: sorting by the last key first gives the full order.
foreach index {3 2 1 0} { set rows [lsort -decreasing -index $index $rows] }

# The question panel above the list: the question, the two names to choose from, "Not sure",
# the count of questions left and the line for a conflict.
proc question_panel {parent names} {
    global font
    set ask [frame .compare.ask -borderwidth 2 -relief groove]
    grid $ask -row 0 -column 0 -columnspan 4 -sticky new -padx 2 -pady 4
    lower $ask
    set lopts [list -font $font -anchor w -justify left]
    label $ask.q -text "Which is better for [crit_name 1]?" -font {Arial 11 bold} \
        -anchor w -justify left
    grid $ask.q -row 0 -column 0 -columnspan 3 -sticky w -padx 4
    foreach {b text} [list left [lindex $names 0] right [lindex $names 1]] {
        button $ask.$b -text $text -font {Arial 14 bold} -padx 16 -pady 8 -wraplength 300 \
            -command noop
    }
    button $ask.skip -text "Not sure" -font $font -command noop
    grid $ask.left -row 1 -column 0 -sticky nsew -padx 4 -pady 4
    grid $ask.right -row 1 -column 1 -sticky nsew -padx 4 -pady 4
    grid $ask.skip -row 1 -column 2 -sticky ew -padx 4
    label $ask.count -text "At most 12 questions to go" {*}$lopts
    grid $ask.count -row 2 -column 0 -columnspan 3 -sticky w -padx 4
    label $ask.conflict -text "" {*}$lopts -wraplength 700
    grid $ask.conflict -row 3 -column 0 -columnspan 3 -sticky w -padx 4
    foreach column {0 1} { grid columnconfigure $ask $column -weight 1 -uniform answer }
    foreach {w name} {{} compare-ask q compare-ask-question left compare-ask-left \
            right compare-ask-right skip compare-ask-skip count compare-ask-count \
            conflict compare-ask-conflict} {
        set ::gname($ask[expr {$w eq "" ? "" : ".$w"}]) $name
    }
}

# The line of controls under the header: progress, triads, zeta, four buttons and the
# result of a fill, flowed into rows as wide as the window.
proc controls_line {sub total} {
    set line [frame $sub.controls]
    grid $line -row 2 -column 0 -columnspan 4 -sticky w -pady 4
    set ::gname($line) compare-controls
    foreach r {0 1 2} { frame $line.row$r }
    set decided [expr {$total - ($total + 2) / 3}]
    foreach {w text name} [list progress "$decided of $total pairs decided" compare-progress \
            triads "0 circular triads" compare-triads zeta "Kendall's zeta: 1.000" compare-zeta] {
        label $line.$w -text $text -anchor w
        set ::gname($line.$w) $name
    }
    foreach {w text name state} {show "Show a circular triad" compare-show-triad disabled \
            fill "Fill implied pairs" compare-fill normal undo Undo compare-undo disabled \
            redo Redo compare-redo disabled} {
        button $line.$w -text $text -height 1 -state $state -command noop
        set ::gname($line.$w) $name
    }
    label $line.result -text "" -anchor w
    set ::gname($line.result) compare-fill-result
    set room [expr {[winfo width .] - 40 - 2 * (3 + 4)}]
    set r 0
    set used 0
    foreach w {progress triads zeta show fill undo redo} {
        set width [expr {[winfo reqwidth $line.$w] + 8}]
        if {$used > 0 && $used + $width > $room && $r < 2} { incr r; set used 0 }
        pack $line.$w -in $line.row$r -side left -padx 4
        incr used $width
    }
    for {set i 0} {$i <= $r} {incr i} { pack $line.row$i -side top -anchor w }
    pack $line.result -side top -anchor w -padx 4
}

set sc [frame $sub.scroll]
grid $sc -row 3 -column 0 -columnspan 4 -sticky nsw
grid rowconfigure $sub 3 -weight 1
grid rowconfigure . 0 -weight 1
set vp [frame $sc.vp -width 1 -height 1]
scrollbar $sc.sb -orient vertical
set in [frame $vp.in]
grid $vp -row 0 -column 0 -sticky nsew
grid $sc.sb -row 0 -column 1 -sticky ns

# Widths from the widest name and result text, height from one row.
set widest 0
for {set i 1} {$i <= $ntasks} {incr i} {
    set widest [expr {max($widest, [font measure TkDefaultFont [task_name $i]])}]
}
label $in.l0 -text "" -anchor w -relief ridge
button $in.b0 -height 1 -justify center -command {noop_press 0}
label $in.r0 -text "" -anchor w -relief ridge
set namew [expr {[winfo reqwidth $in.l0] + $widest}]
set butw 0
foreach t {" ~ " "<--" "-->"} {
    $in.b0 configure -text $t
    set butw [expr {max($butw, [winfo reqwidth $in.b0])}]
}
set rowh [expr {max([winfo reqheight $in.l0], [winfo reqheight $in.b0])}]
set total [llength $rows]
$vp configure -width [expr {2 * $namew + $butw}] -height [expr {min($total * $rowh, 651)}]
grid columnconfigure . 0 -weight 1
grid .compare -row 0 -column 0 -sticky nsew -padx 20
# The panel and the controls take their room above the list first: the rows made are those
# that the list's height shows.
lassign [lindex $rows 0] - - left right
question_panel $sub [list $left $right]
controls_line $sub $total
update idletasks
# The rows that the window shows: the list may reach below the window's bottom edge.
set shown [expr {min([winfo height $vp], [winfo height .] - ([winfo rooty $vp] - [winfo rooty .]))}]
set capacity [expr {max(1, $shown / $rowh)}]
place $in -x 0 -y 0 -width [expr {2 * $namew + $butw}] -height [expr {$capacity * $rowh}]

set looks {{} {" ~ " lightgray lightgray} 1 {"<--" green darkgray} 0 {"-->" darkgray green}}
proc show_rows {first} {
    global rows capacity in looks total
    for {set i 0} {$i < $capacity && $first + $i < $total} {incr i} {
        lassign [lindex $rows [expr {$first + $i}]] - - left right k res
        lassign [dict get $looks $res] text lbg rbg
        $in.l$i configure -text $left -background $lbg
        $in.b$i configure -text $text
        $in.r$i configure -text $right -background $rbg
        set ::gname($in.b$i) compare-$k
    }
}
for {set i 0} {$i < $capacity && $i < $total} {incr i} {
    if {$i > 0} {
        label $in.l$i -text "" -anchor w -relief ridge
        button $in.b$i -height 1 -justify center -command [list noop_press $i]
        label $in.r$i -text "" -anchor w -relief ridge
    }
    set y [expr {$i * $rowh}]
    place $in.l$i -x 0 -y $y -width $namew -height $rowh
    place $in.b$i -x $namew -y $y -width $butw -height $rowh
    place $in.r$i -x [expr {$namew + $butw}] -y $y -width $namew -height $rowh
}
show_rows 0
update
set first_view [expr {[clock microseconds] - $t0}]

if {$mode eq "scroll"} {
    set worst 0
    for {set first $capacity} {$first < $total} {incr first [expr {$capacity - 1}]} {
        set t [clock microseconds]
        show_rows $first
        $sc.sb set [expr {double($first) / $total}] [expr {double($first + $capacity) / $total}]
        update
        set worst [expr {max($worst, [clock microseconds] - $t)}]
    }
    puts $worst
} else {
    puts $first_view
}
exit 0
