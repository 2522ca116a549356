# Reference for the agent's "get_screen": builds the same window as get_screen_bench.cpp
# and walks it with the same winfo queries, building the same report text in Tcl.
# Usage: wish get_screen_bench.tcl <frames> <rounds>;
# prints "wish_us <length>" and then the microseconds of each report.
lassign $argv n_frames rounds

proc set_name {w name} { set ::gname($w) $name }
proc name {w} {
  if {[info exists ::gname($w)]} { return $::gname($w) }
  return "<unknown>"
}

wm title . "Bench"
wm geometry . 1500x1100+0+0
set_name . root
menu .mb -tearoff 0
set_name .mb menubar
foreach m {File Edit Help} {
  set sub [menu .mb.[string tolower $m] -tearoff 0]
  .mb add cascade -label $m -menu $sub
  for {set i 0} {$i < 8} {incr i} { $sub add command -label "$m item $i" -command {} }
}
. configure -menu .mb
for {set f 0} {$f < $n_frames} {incr f} {
  set fr [frame .f$f]
  set_name $fr "frame-$f"
  grid $fr -row [expr {$f / 10}] -column [expr {$f % 10}]
  for {set i 0} {$i < 5} {incr i} {
    grid [label $fr.l$i -text "Label $f.$i"] -row $i -column 0
    set_name $fr.l$i "label-$f-$i"
  }
  for {set i 0} {$i < 5} {incr i} {
    grid [button $fr.b$i -text "Button $f.$i"] -row $i -column 1
    set_name $fr.b$i "button-$f-$i"
  }
  for {set i 0} {$i < 4} {incr i} {
    entry $fr.e$i -width 6
    $fr.e$i insert 0 "e$f.$i"
    grid $fr.e$i -row $i -column 2
    set_name $fr.e$i "entry-$f-$i"
  }
}
update

proc jstr {s} {
  set s [string map {\\ \\\\ \" \\\" \n \\n \r \\r \t \\t} $s]
  if {[regexp {[^\x20-\x7e]} $s]} {
    set out ""
    foreach ch [split $s ""] {
      scan $ch %c code
      if {$code < 0x20 || $code > 0x7e} { append out [format \\u%04x $code] } else { append out $ch }
    }
    set s $out
  }
  return "\"$s\""
}

proc coords {w} {
  set x [winfo rootx $w]
  set y [winfo rooty $w]
  if {[winfo ismapped $w]} {
    set x2 [expr {$x + [winfo width $w]}]
    set y2 [expr {$y + [winfo height $w]}]
  } else {
    set x2 $x
    set y2 $y
  }
  return "\{\"x1\": $x, \"y1\": $y, \"x2\": $x2, \"y2\": $y2\}"
}

proc children {w} {
  set out {}
  foreach c [winfo children $w] {
    if {[string first # $c] < 0} { lappend out [child $c] }
  }
  return "\[[join $out {, }]\]"
}

proc menu_entries {w last} {
  set entries {}
  for {set i 0} {$i <= $last} {incr i} {
    set t [$w type $i]
    if {$t eq "command" || $t eq "cascade"} {
      set label [jstr [$w entrycget $i -label]]
      set state [jstr [$w entrycget $i -state]]
      lappend entries "\{\"index\": $i, \"type\": [jstr $t], \"label\": $label, \"state\": $state, \"wgt_hash\": [incr ::hash]\}"
    }
  }
  return "\[[join $entries {, }]\]"
}

proc child {w} {
  set cls [winfo class $w]
  set s "\{\"class\": [jstr $cls], \"name\": [jstr [name $w]]"
  if {$cls eq "Menu"} {
    set last [$w index end]
    if {$last eq "none"} { return "$s, \"menu\": \[\]\}" }
    append s ", \"menu\": [menu_entries $w $last]"
  } else {
    switch -- $cls {
      Label - Button - Radiobutton { set v [jstr [$w cget -text]] }
      Listbox {
        set items {}
        foreach item [$w get 0 end] { lappend items [jstr $item] }
        set v "\[[join $items {, }]\]"
      }
      Entry - TCombobox { set v [jstr [$w get]] }
      Text { set v [jstr [$w get 1.0 end]] }
      default { set v "\"<unknown>\"" }
    }
    if {$v eq "\"<unknown>\""} { set st $v } else { set st [jstr [$w cget -state]] }
    append s ", \"value\": $v, \"state\": $st"
  }
  append s ", \"coordinates\": [coords $w], \"children\": [children $w]\}"
  return $s
}

proc report {} {
  update idletasks
  set w .
  return "\{\"class\": [jstr [winfo class $w]], \"name\": [jstr [name $w]], \"title\": [jstr [wm title $w]], \"geometry\": [jstr [wm geometry $w]], \"coordinates\": [coords $w], \"children\": [children $w], \"rsp\": \"get_screen\"\}"
}

set ::hash 0
set text [report]  ;# warm-up
set times {}
for {set r 0} {$r < $rounds} {incr r} {
  set t0 [clock microseconds]
  set text [report]
  lappend times [expr {[clock microseconds] - $t0}]
}
puts "wish_us [string length $text] $times"
exit
