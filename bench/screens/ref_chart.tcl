# Reference for the chart benchmark, the plain-Tcl form of what the chart window shows:
# a window with its two buttons, a canvas with a vertical scroll bar holding the legend,
# one row per task (name, one segment per criterion with its score, outline and overall
# score) and under the bars the standings table (a label per task and column) as a window
# item, scroll region set, all of it shown. Prints the microseconds to the end of the first
# full update.
source [file join [file dirname [info script]] ref_common.tcl]

wm geometry . 950x750+0+0
update

set t0 [clock microseconds]
set font {Arial 11}
set colours {#e69f00 #56b4e9 #009e73 #f0e442 #0072b2 #d55e00 #cc79a7}

# Wins per task and criterion from the benchmark document's outcomes.
set k 0
foreach {a b} [pairs] {
    for {set c 1} {$c <= $ncrits} {incr c} {
        set res [outcome $k $c]
        if {$res eq 1} { dict incr wins($c) $a } elseif {$res eq 0} { dict incr wins($c) $b }
    }
    incr k
}
set bars {}
for {set t 1} {$t <= $ntasks} {incr t} {
    set parts {}
    set total 0
    for {set c 1} {$c <= $ncrits} {incr c} {
        set w [expr {[dict exists $wins($c) t$t] ? [dict get $wins($c) t$t] : 0}]
        set part [expr {100.0 * $w / $ntasks / $ncrits}]
        lappend parts $part
        set total [expr {$total + $part}]
    }
    lappend bars [list [expr {round($total)}] [task_name $t] $parts]
}
set bars [lsort -decreasing -integer -index 0 $bars]

toplevel .chart
wm title .chart "Chart: doc.json"
button .chart.save -text "Save picture..." -font $font
button .chart.close -text Close -font $font
grid .chart.save -row 0 -column 0 -columnspan 2 -sticky w -padx 4 -pady 4
grid .chart.close -row 0 -column 0 -columnspan 2 -sticky e -padx 4 -pady 4
set cv [canvas .chart.cv -width 700 -height 320 -background #ffffff -highlightthickness 0 \
    -yscrollincrement 1]
scrollbar .chart.ysb -orient vertical -command [list $cv yview]
$cv configure -yscrollcommand [list .chart.ysb set]
grid $cv -row 1 -column 0 -sticky nsew
grid .chart.ysb -row 1 -column 1 -sticky ns
grid rowconfigure .chart 1 -weight 1
grid columnconfigure .chart 0 -weight 1

set line [expr {[font metrics $font -linespace] + 6}]
set x 10
for {set c 1} {$c <= $ncrits} {incr c} {
    set colour [lindex $colours [expr {($c - 1) % 7}]]
    $cv create rectangle $x 12 [expr {$x + 12}] 24 -fill $colour -outline #000000 -tags legend
    $cv create text [expr {$x + 16}] 18 -text [crit_name $c] -anchor w -fill #000000 \
        -font $font -tags legend
    incr x [expr {32 + [font measure $font [crit_name $c]]}]
}
set top [expr {10 + $line + 10}]
set row [expr {max(18, [font metrics $font -linespace] + 4)}]
set left 96
set scale 5.5
set i 0
foreach bar $bars {
    lassign $bar overall name parts
    set y [expr {$top + $i * $row + 2}]
    set y2 [expr {$y + $row - 4}]
    set mid [expr {$y + ($row - 4) / 2}]
    $cv create text [expr {$left - 6}] $mid -text $name -anchor e -fill #000000 -font $font \
        -tags [list name bar-$i]
    set bx $left
    set c 0
    foreach part $parts {
        set end [expr {$bx + round($part * $scale)}]
        if {$end > $bx} {
            set colour [lindex $colours [expr {$c % 7}]]
            $cv create rectangle $bx $y $end $y2 -fill $colour -outline "" -tags [list segment bar-$i]
            if {$end - $bx >= 20} {
                $cv create text [expr {($bx + $end) / 2}] $mid -text [expr {round($part)}] \
                    -fill #000000 -font $font -tags [list segment-score bar-$i]
            }
        }
        set bx $end
        incr c
    }
    $cv create rectangle $left $y [expr {$left + round($overall * $scale)}] $y2 \
        -outline #000000 -tags [list bar bar-$i]
    $cv create text [expr {$left + round($overall * $scale) + 4}] $mid -text $overall \
        -anchor w -fill #000000 -font $font -tags [list score bar-$i]
    incr i
}
set bottom [expr {$top + $i * $row + 10}]
set tab [frame $cv.tab -background #ffffff]
set r 0
foreach heading {Task First Best Worst} {
    grid [label $tab.h$r -text $heading -font {Arial 11 bold} -anchor [expr {$r ? "e" : "w"}] \
        -padx 6 -background #ffffff] -row 0 -column $r -sticky ew
    incr r
}
set i 0
foreach bar $bars {
    set n [expr {$i + 1}]
    set opts [list -font $font -padx 6 -background #ffffff]
    grid [label $tab.t$i -text [lindex $bar 1] {*}$opts -anchor w] -row $n -column 0 -sticky ew
    grid [label $tab.f$i -text "12.5%" {*}$opts -anchor e] -row $n -column 1 -sticky ew
    grid [label $tab.b$i -text 1 {*}$opts -anchor e] -row $n -column 2 -sticky ew
    grid [label $tab.w$i -text $ntasks {*}$opts -anchor e] -row $n -column 3 -sticky ew
    incr i
}
$cv create window 10 $bottom -window $tab -anchor nw -tags standings
update idletasks
$cv configure -scrollregion [list 0 0 700 [expr {$bottom + [winfo reqheight $tab] + 10}]]
$cv configure -height [expr {min([winfo screenheight .] - 110, $bottom + [winfo reqheight $tab] + 10)}]
finish $t0
