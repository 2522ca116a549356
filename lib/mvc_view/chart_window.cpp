/*
 * Draws a stacked bar per task, a colour legend and a table of first-place shares on one canvas in
 * a window of its own. open() builds the window if needed and hands over to refresh(), which
 * copies the model into _bars, draws, and then has the standings counted, at once or by _job. The
 * layout runs downwards: the legend's bottom places the bars, _bars_bottom places the standings,
 * and _content_height closes the chart for scrolling, window size and the saved picture. Later
 * redraws use the copied bars and texts, so the model is not needed after refresh().
 */
#include "mvc_view/chart_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <utility>

#include "model.h"
#include "mvc_model/document_file.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/robustness_lines.h"
#include "mvc_view/screen_host.h"
#include "svc_core.h"
#include "tk_window_picture.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

namespace {

constexpr int kPad = 10;
constexpr int kSwatch = 12;
constexpr int kScoreWidth = 40;  // room right of a full bar for its score
constexpr int kCanvasWidth = 700;
constexpr int kMinCanvasHeight = 120;
constexpr int kChrome = 110;   // the window's buttons, title bar and borders around the canvas
constexpr int kEdge = 10;      // kept free at the screen's right edge
constexpr int kCellInset = 7;  // text to a standings cell's edge, as in a label (padx 6, border 1)
constexpr int kCellExtra = 4;  // a standings row's height over the text's
constexpr size_t kMaxMeasured = 4096;  // measured texts kept
constexpr const char* kTextColour = "#000000";
constexpr const char* kBackground = "#ffffff";

// Undoes the sRGB curve: a channel from 0 to 255 becomes linear light from 0 to 1, with a straight
// segment near black and a power curve above it.
double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Needs the form "#rrggbb", as the digit pairs are read at offsets 1, 3 and 5. The three factors
// add up to 1, so white gives 1 and black 0.
double luminance(const std::string& hex) {
  const auto part = [&](int at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
  return 0.2126 * linear(part(1)) + 0.7152 * linear(part(3)) + 0.0722 * linear(part(5));
}

// A document that has no file yet gives an empty name, and the window title then ends after
// "Chart: ".
std::string document_name(const Model& model) {
  if (!model.curr_file || model.curr_file->empty()) return "";
  return std::filesystem::path(*model.curr_file).filename().string();
}

}  // namespace

// Drawing code takes entry c % 7 for criterion c and stipples it from c = 7 on, so the legend and
// the bars must use the same rule. The list is static, so references to its entries stay valid.
const std::vector<std::string>& ChartWindow::palette() {
  static const std::vector<std::string> colours = {"#e69f00", "#56b4e9", "#009e73", "#f0e442",
                                                   "#0072b2", "#d55e00", "#cc79a7"};
  return colours;
}

// The order of the two colours does not matter. The result runs from 1 for equal colours to (1 +
// 0.05) / (0 + 0.05) = 21 for black and white; the 0.05 also keeps the divisor above 0.
double ChartWindow::contrast(const std::string& a, const std::string& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Takes whichever of black and white contrasts more, black on a tie. For "#0072b2" the luminance
// is about 0.15, which gives about 4.05 against black and 5.2 against white, so the text is white.
std::string ChartWindow::text_colour_on(const std::string& background) {
  return contrast(background, "#000000") >= contrast(background, "#ffffff") ? "#000000" : "#ffffff";
}

// The Tk callbacks and the background count capture this, so both are ended before the members go.
ChartWindow::~ChartWindow() { close(); }

bool ChartWindow::is_open() const { return _top.valid() && _top.exists(); }

void ChartWindow::open(const Model& model, const std::vector<std::string>& order) {
  const bool fresh = !is_open();
  if (fresh) build();
  refresh(model, order);
  // Placed after refresh(), because fit_window() has by then set the requested size that the
  // placing reads. A window that was already open stays where the person put it.
  if (fresh) place_on_screen();
  tk::Interp::get().call({"wm", "deiconify", _top.path()});
  tk::Interp::get().call({"raise", _top.path()});
}

// The job is stopped first, so that no count goes on for a window being taken down, and the parts
// reporter is removed while _canvas still names its widget. Dropping the handles at the end makes
// is_open() false and lets close() run again, as the destructor does. The measured text widths and
// line heights are kept for the next window.
void ChartWindow::close() {
  _job.stop();
  _tooltip.reset();
  _standing_texts.clear();
  _drawn_width = 0;
  if (_canvas.valid()) _names.remove_parts_reporter(_canvas);
  if (_top.valid()) _top.destroy();
  _top = _canvas = _yscroll = tk::Widget();
}

void ChartWindow::build() {
  auto& interp = tk::Interp::get();
  _top = tk::Widget::create("toplevel", tk::Widget::root(), {}, "chart");
  _names.set_name(_top, "chart");
  // Without a handler Tk would destroy the window by itself, and the job, the tooltip and the
  // parts reporter would be left behind.
  interp.call({"wm", "protocol", _top.path(), "WM_DELETE_WINDOW",
               interp.add_command([this] { close(); }, _top.path())});

  auto save = tk::Widget::create("button", _top,
                                 {"-text", "Save picture...", "-font", ScreenHost::font}, "save");
  save.set_command([this] { save_picture(); });
  save.grid({"-row", "0", "-column", "0", "-columnspan", "2", "-sticky", "w", "-padx", "4", "-pady",
             "4"});
  _names.set_name(save, "chart-save");
  // Close and Escape leave the chart as the window manager's close button does.
  auto close_button =
      tk::Widget::create("button", _top, {"-text", "Close", "-font", ScreenHost::font}, "close");
  close_button.set_command([this] { close(); });
  // Shares the grid cell of the save button: that one sticks to the west side, this one to the
  // east.
  close_button.grid({"-row", "0", "-column", "0", "-columnspan", "2", "-sticky", "e", "-padx", "4",
                     "-pady", "4"});
  _names.set_name(close_button, "chart-close");
  _top.bind("<Escape>", [this](const tk::Args&) {
    close();
    return std::string();
  });

  // Legend, bars and the standings under them scroll together in one canvas, pixel by
  // pixel, so that the window stays within the screen for any number of tasks.
  _canvas =
      tk::Widget::create("canvas", _top,
                         {"-width", std::to_string(kCanvasWidth), "-height", "320", "-background",
                          kBackground, "-highlightthickness", "0", "-yscrollincrement", "1"},
                         "cv");
  _canvas.grid({"-row", "1", "-column", "0", "-sticky", "nsew"});
  _names.set_name(_canvas, "chart-canvas");
  _yscroll = tk::Widget::create(
      "scrollbar", _top, {"-orient", "vertical", "-command", tk::script({_canvas.path(), "yview"})},
      "ysb");
  _yscroll.grid({"-row", "1", "-column", "1", "-sticky", "ns"});
  // Canvas and scrollbar name each other in their options, so this half of the link has to wait
  // until the scrollbar exists.
  _canvas.configure({"-yscrollcommand", tk::script({_yscroll.path(), "set"})});
  // The layout follows the width only: a change of height needs no drawing.
  _canvas.bind("<Configure>",
               [this](const tk::Args& a) {
                 if (std::stoi(a.at(0)) != _drawn_width) draw();
                 return std::string();
               },
               {"%w"});
  // X11 reports the wheel as presses of buttons 4 (up) and 5 (down). The scrollbar gets the
  // binding too, so the wheel moves by rows there as well.
  for (const char* wheel : {"<Button-4>", "<Button-5>"}) {
    const int direction = std::string(wheel) == "<Button-4>" ? -1 : 1;
    for (const tk::Widget& w : {_canvas, _yscroll})
      w.bind(wheel, [this, direction](const tk::Args&) {
        scroll_rows(3 * direction);
        return std::string();
      });
  }
  // Just the sign of the turn counts, as the size reported for one notch differs between
  // platforms; a positive value scrolls up.
  _canvas.bind("<MouseWheel>",
               [this](const tk::Args& a) {
                 scroll_rows(std::stoi(a.at(0)) > 0 ? -3 : 3);
                 return std::string();
               },
               {"%D"});
  bind_name_tooltip();
  _names.add_parts_reporter(_canvas, [this] { return standings_parts(); });

  interp.call({"grid", "rowconfigure", _top.path(), "1", "-weight", "1"});
  interp.call({"grid", "columnconfigure", _top.path(), "0", "-weight", "1"});
}

void ChartWindow::scroll_rows(int rows) {
  if (!is_open()) return;
  // The canvas has a scroll increment of 1, so a unit is one pixel and rows have to be multiplied
  // out: 3 rows of 30 pixels scroll by 90. Before the first drawing the row height may still be 0,
  // which counts as 1.
  _canvas.call({"yview", "scroll", std::to_string(rows * std::max(1, _row_height)), "units"});
}

// A name cut short shows whole in a tooltip while the pointer is over it.
void ChartWindow::bind_name_tooltip() {
  auto& interp = tk::Interp::get();
  const std::string enter = interp.add_command(
      [this](const tk::Args& a) {
        // "current" is Tk's tag for the item under the pointer. A cut name carries tags such as
        // "name", "bar-12" and "cut"; the text after "bar-" is the position in _bars, checked
        // there before use.
        const auto tags = tk::Interp::get().call_list({_canvas.path(), "gettags", "current"});
        for (const auto& tag : tags) {
          if (!tag.starts_with("bar-")) continue;
          const size_t index = std::stoul(tag.substr(4));
          if (index < _bars.size()) {
            if (!_tooltip) _tooltip = std::make_unique<Tooltip>(_top, _names, "chart-tooltip");
            _tooltip->show(_bars[index].name, std::stoi(a.at(0)), std::stoi(a.at(1)));
          }
        }
        return std::string();
      },
      _top.path());
  const std::string leave = interp.add_command(
      [this] {
        if (_tooltip) _tooltip->hide();
      },
      _top.path());
  // Bound to the tag and not to single items, so the bindings outlive the "delete all" of each
  // redraw and hold for names drawn later.
  _canvas.call({"bind", "cut", "<Enter>", tk::script({enter, "%X", "%Y"})});
  _canvas.call({"bind", "cut", "<Leave>", leave});
}

// Right of the main window when the screen has room, else against the screen's right
// edge; never below the screen's bottom.
void ChartWindow::place_on_screen() {
  const tk::Widget root = tk::Widget::root();
  const int screen_w = root.winfo_int("screenwidth");
  const int screen_h = root.winfo_int("screenheight");
  // Requested sizes are used because the new window need not have its real size yet.
  const int width = _canvas.winfo_int("reqwidth") + _yscroll.winfo_int("reqwidth");
  const int height = _canvas.winfo_int("reqheight") + kChrome;
  int x = root.winfo_int("rootx") + root.winfo_int("width") + 8;
  // With a screen 1920 wide, the main window at 100 with width 1200 and a chart 715 wide, x is
  // 1308; 1308 + 715 + 10 exceeds 1920, so x becomes 1920 - 715 - 10 = 1195.
  if (x + width + kEdge > screen_w) x = screen_w - width - kEdge;
  // The inner max keeps the upper limit from falling below 0 on a low screen, as std::clamp
  // requires its limits in order.
  const int y = std::clamp(root.winfo_int("rooty"), 0, std::max(0, screen_h - height));
  tk::Interp::get().call({"wm", "geometry", _top.path(),
                          "+" + std::to_string(std::max(x, 0)) + "+" + std::to_string(y)});
}

// The canvas asks for all of the chart where the screen has room, else for as much as
// fits with the window's buttons and decorations.
void ChartWindow::fit_window() {
  const tk::Widget root = tk::Widget::root();
  const int width = std::min(kCanvasWidth, root.winfo_int("screenwidth") - 2 * kEdge);
  // Held at the minimum height or above, so the limits of the clamp below stay in order. On a
  // screen 1080 high it is 970: a chart of 1500 pixels gets 970 and scrolls, one of 60 gets 120.
  const int most = std::max(kMinCanvasHeight, root.winfo_int("screenheight") - kChrome);
  const int height = std::clamp(_content_height, kMinCanvasHeight, most);
  // A new request makes Tk lay the window out again, so it is made just when a size differs.
  if (width != _canvas.winfo_int("reqwidth") || height != _canvas.winfo_int("reqheight"))
    _canvas.configure({"-width", std::to_string(width), "-height", std::to_string(height)});
}

void ChartWindow::refresh(const Model& model, const std::vector<std::string>& order) {
  if (!is_open()) return;
  tk::Interp::get().call({"wm", "title", _top.path(), "Chart: " + document_name(model)});
  take(model, order);
  // Has to precede draw(), which also draws these texts: rows of the previous state may not match
  // the new bars.
  _standing_texts.clear();  // drawn once counted, for these bars
  draw();
  // Comes after draw(), since the table is placed at the _bars_bottom set there. fit_window() can
  // follow without waiting for the count, because the table's height depends on the number of bars
  // alone.
  count_standings(WeightRobustness::snapshot(model, order));
  fit_window();
}

// The scores as the table shows them, and each criterion's exact part of the weighted sum.
void ChartWindow::take(const Model& model, const std::vector<std::string>& order) {
  _crit_names = model.crits.names();
  const auto critids = model.crits.ids();
  const int n = model.tasks.num();
  _bars.clear();
  for (const auto& taskid : order) {
    Bar bar;
    bar.name = model.tasks.name_for(taskid);
    bar.overall = model.tasks.rank_overall(taskid);
    for (const auto& critid : critids) {
      // Kept unrounded, since these values set the proportions inside the bar; without tasks the
      // part is 0 instead of a division by 0.
      bar.parts.push_back(
          n == 0 ? 0.0 : model.comps.rank_count(critid, taskid) * model.crits.rank(critid) / n);
      // The number written into the segment, which comes from the table and not from the part
      // above.
      bar.scores.push_back(model.tasks.rank_for(critid, taskid));
    }
    _bars.push_back(std::move(bar));
  }
}

int ChartWindow::text_width(const std::string& text, bool bold) {
  // The prefix keeps the two fonts apart: a bold key starts with "b", a plain one with the line
  // break, so they cannot collide.
  const std::string key = (bold ? "b\n" : "\n") + text;
  auto found = _widths.find(key);
  if (found != _widths.end()) return found->second;
  const char* font = bold ? ScreenHost::title_font : ScreenHost::font;
  const int width = std::stoi(tk::Interp::get().call({"font", "measure", font, text}));
  // Emptied as a whole once over the limit, which bounds the map at 4097 entries. Dropped texts
  // are simply measured again.
  if (_widths.size() > kMaxMeasured) _widths.clear();
  return _widths.emplace(key, width).first->second;
}

void ChartWindow::draw() {
  if (!is_open()) return;
  _canvas.call({"delete", "all"});
  // Measured once and then kept, also for later windows.
  if (_line_height == 0) {
    auto& interp = tk::Interp::get();
    _line_height = std::stoi(interp.call({"font", "metrics", ScreenHost::font, "-linespace"}));
    _title_line_height =
        std::stoi(interp.call({"font", "metrics", ScreenHost::title_font, "-linespace"}));
  }
  const int width = std::max(canvas_width(), 200);
  // Stores the real width, not the one raised to 200, because the <Configure> handler compares
  // against it. At a width of 150, a stored 200 would cause a redraw on every such event.
  _drawn_width = canvas_width();
  const int top = draw_legend(width) + kPad;
  int longest = 0;
  for (const Bar& bar : _bars) longest = std::max(longest, text_width(bar.name));
  const auto rows = ScreenLayout::chart_rows(width, static_cast<int>(_bars.size()), _line_height,
                                             longest, kScoreWidth, kPad);
  _row_height = rows.row_height;
  for (size_t i = 0; i < _bars.size(); ++i) {
    // Centres the bar in its row: a bar 20 high in a row of 30 starts 5 pixels down.
    const int y =
        top + static_cast<int>(i) * rows.row_height + (rows.row_height - rows.bar_height) / 2;
    draw_bar(i, _bars[i], y, rows);
  }
  // Must be set before the two calls below, which both measure from it.
  _bars_bottom = top + rows.content_height + kPad;
  draw_standings();
  set_scroll_region();
}

// The headings' row and one row per bar.
int ChartWindow::standings_height() const {
  // Counts _bars and not the texts, so the room is reserved while the count still runs and the
  // scroll region stays the same when the figures arrive.
  return _title_line_height + kCellExtra +
         static_cast<int>(_bars.size()) * (_line_height + kCellExtra);
}

// The width the canvas has, or will have once shown (its request).
int ChartWindow::canvas_width() const {
  // Tk gives a width of 1 for a widget not laid out yet, hence the request until the canvas is
  // mapped.
  return _canvas.winfo_int("ismapped") ? _canvas.winfo_int("width") : _canvas.winfo_int("reqwidth");
}

// All of the chart: to the standings' bottom.
void ChartWindow::set_scroll_region() {
  if (!is_open()) return;
  _content_height = _bars_bottom + standings_height() + kPad;
  // The same lower limit as in draw(), so that the region covers the width the bars were laid out
  // for.
  const int width = std::max(canvas_width(), 200);
  _canvas.configure(
      {"-scrollregion", "0 0 " + std::to_string(width) + " " + std::to_string(_content_height)});
}

// Swatches and criterion names, wrapped to the width; returns the legend's bottom.
int ChartWindow::draw_legend(int width) {
  int x = kPad;
  int y = kPad;
  // The 6 is the gap between legend lines; it is subtracted again below to centre the swatch and
  // the name in the line proper.
  const int line = std::max(kSwatch, _line_height) + 6;
  for (size_t c = 0; c < _crit_names.size(); ++c) {
    const int need = kSwatch + 4 + text_width(_crit_names[c]) + 14;
    // The first entry of a line stays there even if it is too wide, which avoids an empty line. At
    // width 700 and 130 pixels per entry, five fit: the sixth would start at 660 and end at 790,
    // beyond 690.
    if (x > kPad && x + need > width - kPad) {
      x = kPad;
      y += line;
    }
    const std::string& colour = palette()[c % palette().size()];
    tk::Args swatch{"create",
                    "rectangle",
                    std::to_string(x),
                    std::to_string(y + (line - 6 - kSwatch) / 2),
                    std::to_string(x + kSwatch),
                    std::to_string(y + (line - 6 - kSwatch) / 2 + kSwatch),
                    "-fill",
                    colour,
                    "-outline",
                    kTextColour,
                    "-tags",
                    "legend"};
    if (c >= palette().size()) swatch.insert(swatch.end(), {"-stipple", "gray50"});
    _canvas.call(swatch);
    _canvas.call({"create", "text", std::to_string(x + kSwatch + 4),
                  std::to_string(y + (line - 6) / 2), "-text", _crit_names[c], "-anchor", "w",
                  "-fill", kTextColour, "-font", ScreenHost::font, "-tags", "legend"});
    x += need;
  }
  // y is still the top of the last line, so its height is added; without criteria no line was
  // drawn.
  return _crit_names.empty() ? y : y + line;
}

void ChartWindow::draw_bar(size_t index, const Bar& bar, int y,
                           const ScreenLayout::ChartRows& rows) {
  // The tooltip handler reads the bar's position back out of this tag, so its form must match
  // there.
  const std::string tag = "bar-" + std::to_string(index);
  const int bar_height = rows.bar_height;
  const int left = rows.bar_left;
  const int y2 = y + bar_height;
  const int middle = y + bar_height / 2;
  const int length = static_cast<int>(std::lround(bar.overall * rows.scale));
  const std::string shown = ScreenLayout::cut_to_width(
      bar.name, rows.name_width, [this](const std::string& text) { return text_width(text); });
  // The "cut" tag is what connects a shortened name to the tooltip; a name shown whole does not
  // get it.
  _canvas.call({"create", "text", std::to_string(kPad), std::to_string(middle), "-text", shown,
                "-anchor", "w", "-fill", kTextColour, "-font", ScreenHost::font, "-tags",
                "name " + tag + (shown == bar.name ? "" : " cut")});
  double total = 0;
  for (double part : bar.parts) total += part;
  double running = 0;
  int x = left;
  // A total of 0 draws no segments, which also keeps the division below from dividing by 0.
  for (size_t c = 0; c < bar.parts.size() && total > 0; ++c) {
    running += bar.parts[c];
    // Rounds the running sum and not each part, so the segments meet and the last one ends with
    // the bar. Three equal parts of 100 pixels end at 33, 67 and 100, where parts rounded singly
    // would add up to 99.
    const int end = left + static_cast<int>(std::lround(length * running / total));
    // A part too small for a pixel is left out, and x stays for the next one to start from.
    if (end <= x) continue;
    const std::string& colour = palette()[c % palette().size()];
    tk::Args segment{"create",
                     "rectangle",
                     std::to_string(x),
                     std::to_string(y),
                     std::to_string(end),
                     std::to_string(y2),
                     "-fill",
                     colour,
                     "-outline",
                     "",
                     "-tags",
                     "segment " + tag};
    const bool stippled = c >= palette().size();
    if (stippled) segment.insert(segment.end(), {"-stipple", "gray50"});
    _canvas.call(segment);
    const std::string number = std::to_string(bar.scores[c]);
    // The number needs 2 pixels free on either side and a bar at least 12 high. Stippled segments
    // go without, as text_colour_on() judges a solid colour.
    if (!stippled && end - x >= text_width(number) + 4 && bar_height >= 12) {
      _canvas.call({"create", "text", std::to_string((x + end) / 2), std::to_string(middle),
                    "-text", number, "-fill", text_colour_on(colour), "-font", ScreenHost::font,
                    "-tags", "segment-score " + tag});
    }
    x = end;
  }
  // The bar's outline: its whole length, also for a score of 0.
  _canvas.call({"create", "rectangle", std::to_string(left), std::to_string(y),
                std::to_string(left + length), std::to_string(y2), "-outline", kTextColour, "-tags",
                "bar " + tag});
  _canvas.call({"create", "text", std::to_string(left + length + 4), std::to_string(middle),
                "-text", std::to_string(bar.overall), "-anchor", "w", "-fill", kTextColour, "-font",
                ScreenHost::font, "-tags", "score " + tag});
}

void ChartWindow::count_standings(RobustnessInput input) {
  if (WeightRobustness::work(input) <= RobustnessLines::kInlineWork) {
    // Ends an earlier, longer count, whose figures belong to an older state. Without a cancel flag
    // the count cannot be cancelled, so its result is read without a check.
    _job.stop();
    const auto standings = WeightRobustness::standings(input);
    fill_standings(&*standings);
    return;
  }
  // Puts the pending marks in place before the job starts, so the table has its rows while the
  // count runs.
  fill_standings(nullptr);
  // The job owns its input, so the model may change meanwhile. The counting part leaves Tk alone;
  // drawing happens in the closure it returns, and a cancelled count returns an empty one.
  _job.start(
      [this, input = std::move(input)](const std::atomic<bool>& cancel) -> LatestJob::Deliver {
        auto standings = WeightRobustness::standings(input, &cancel);
        if (!standings) return {};
        return [this, standings = std::move(*standings)] { fill_standings(&standings); };
      });
}

// One row per bar: name, share first, best and worst place; "…" while counting and
// empty figures when there is nothing to rank.
void ChartWindow::fill_standings(const WeightRobustness::Standings* standings) {
  if (!is_open()) return;
  std::vector<std::array<std::string, 4>> texts;
  for (size_t i = 0; i < _bars.size(); ++i) {
    std::string first = RobustnessLines::kPending;
    std::string best = RobustnessLines::kPending;
    std::string worst = RobustnessLines::kPending;
    // The size check guards the access by bar position; null means still counting, any other
    // mismatch leaves the figures empty.
    if (standings && standings->tasks.size() == _bars.size()) {
      const auto& standing = standings->tasks[i];
      // 7500 of 20000 sampled settings read "about 37.5%"; a full count goes without "about".
      first = (standings->sampled ? "about " : "") +
              WeightRobustness::percent_text(standing.first, standings->settings) + "%";
      best = std::to_string(standing.best);
      worst = std::to_string(standing.worst);
    } else if (standings) {
      first = best = worst = "";
    }
    texts.push_back({_bars[i].name, first, best, worst});
  }
  _standing_texts = std::move(texts);
  draw_standings();
}

namespace {

// The column order here is shared by the rows built in fill_standings() and the part names in
// standings_parts(); a change has to be made in all three.
const std::array<std::string, 4> kHeadings = {"Task", "First", "Best", "Worst"};

}  // namespace

// Each column as wide as its widest text and heading, with a label's room around the text.
std::array<int, 4> ChartWindow::standings_columns() {
  std::array<int, 4> widths{};
  for (size_t col = 0; col < 4; ++col) {
    widths[col] = text_width(kHeadings[col], true);
    for (const auto& row : _standing_texts)
      widths[col] = std::max(widths[col], text_width(row[col]));
    widths[col] += 2 * kCellInset;
  }
  return widths;
}

// The headings, then a row per bar: the name at the left of its cell, the figures at the
// right, under the bars.
void ChartWindow::draw_standings() {
  if (!is_open()) return;
  // Removes the table alone, so figures that arrive later are drawn without touching the legend
  // and bars.
  _canvas.call({"delete", "standings"});
  const auto widths = standings_columns();
  auto draw_row = [&](const std::array<std::string, 4>& texts, int top, int height, bool bold) {
    int x = kPad;
    const std::string middle = std::to_string(top + height / 2);
    for (size_t col = 0; col < 4; ++col) {
      const bool left = col == 0;
      // The first column is anchored at its left inner edge and the others at their right one, so
      // the figures line up at the right.
      _canvas.call({"create", "text",
                    std::to_string(left ? x + kCellInset : x + widths[col] - kCellInset), middle,
                    "-text", texts[col], "-anchor", left ? "w" : "e", "-fill", kTextColour, "-font",
                    bold ? ScreenHost::title_font : ScreenHost::font, "-tags", "standings"});
      x += widths[col];
    }
  };
  const int heading = _title_line_height + kCellExtra;
  const int row = _line_height + kCellExtra;
  draw_row(kHeadings, _bars_bottom, heading, true);
  for (size_t i = 0; i < _standing_texts.size(); ++i)
    draw_row(_standing_texts[i], _bars_bottom + heading + static_cast<int>(i) * row, row, false);
}

namespace {

// Where a canvas shows its content on the screen: the content's point (left, top) at the
// screen point (root_x, root_y), width x height pixels of it.
struct CanvasView {
  bool mapped = false;
  int root_x = 0, root_y = 0, left = 0, top = 0, width = 0, height = 0;
};

// A drawn part with the rectangle (x1, y1)-(x2, y2) of the content, clipped to the view.
AutomationNames::DrawnPart drawn_part(const CanvasView& view, const char* cls, std::string name,
                                      std::string value, int x1, int y1, int x2, int y2) {
  AutomationNames::DrawnPart part;
  part.cls = cls;
  part.name = std::move(name);
  part.value = std::move(value);
  // From content to view coordinates, then cut at the view. With top 100 and height 300, a part
  // from 390 to 410 becomes 290 to 300, and one from 420 to 440 collapses to 300.
  x1 = std::clamp(x1 - view.left, 0, view.width);
  x2 = std::clamp(x2 - view.left, 0, view.width);
  y1 = std::clamp(y1 - view.top, 0, view.height);
  y2 = std::clamp(y2 - view.top, 0, view.height);
  if (!view.mapped || x2 <= x1 || y2 <= y1) x2 = x1, y2 = y1;
  part.x1 = view.root_x + x1;
  part.y1 = view.root_y + y1;
  part.x2 = view.root_x + x2;
  part.y2 = view.root_y + y2;
  return part;
}

}  // namespace

// The standings' cells as the driver reads them: their texts and where they are on the
// screen, clipped to the canvas's view (empty out of it).
std::vector<AutomationNames::DrawnPart> ChartWindow::standings_parts() {
  if (!is_open()) return {};
  CanvasView view;
  view.mapped = _canvas.winfo_int("ismapped") != 0;
  view.root_x = _canvas.winfo_int("rootx");
  view.root_y = _canvas.winfo_int("rooty");
  // canvasx and canvasy give the content coordinate at the window's edge, that is how far the
  // chart is scrolled; Tk answers with a decimal number, hence the rounding.
  view.left = static_cast<int>(std::lround(std::stod(_canvas.call({"canvasx", "0"}))));
  view.top = static_cast<int>(std::lround(std::stod(_canvas.call({"canvasy", "0"}))));
  view.width = _canvas.winfo_int("width");
  view.height = _canvas.winfo_int("height");
  static const char* const names[] = {"chart-task-", "chart-first-", "chart-best-", "chart-worst-"};
  const auto widths = standings_columns();
  const int row = _line_height + kCellExtra;
  // Repeats the vertical arithmetic of draw_standings(); the two have to change together.
  const int first_top = _bars_bottom + _title_line_height + kCellExtra;
  int table_width = 0;
  for (int w : widths) table_width += w;
  auto table = drawn_part(view, "CanvasGroup", "chart-standings", "", kPad, _bars_bottom,
                          kPad + table_width, _bars_bottom + standings_height());
  for (size_t i = 0; i < _standing_texts.size(); ++i) {
    const int y = first_top + static_cast<int>(i) * row;
    int x = kPad;
    for (size_t col = 0; col < 4; ++col) {
      table.parts.push_back(drawn_part(view, "CanvasText", names[col] + std::to_string(i),
                                       _standing_texts[i][col], x, y, x + widths[col], y + row));
      x += widths[col];
    }
  }
  return {std::move(table)};
}

void ChartWindow::save_picture() {
  if (!is_open()) return;
  const std::string path = _dialogs.file_save_picture(_top);
  if (path.empty()) return;
  std::string png;
  std::string reason;
  // The file is written just when the picture was made; whichever step fails leaves its reason for
  // the log and the dialog.
  if (whole_picture(png, reason) && DocumentFile::write(path, png, reason)) return;
  svc_core::log->err("chart: cannot save picture " + path + ": " + reason);
  _dialogs.picture_failed(_top, path, reason);
}

// The canvas shows part of the chart at a time: it is scrolled through from the top, each
// view's pixels read back into one picture at their place in the chart, and the view put
// back where the person had it.
bool ChartWindow::whole_picture(std::string& png, std::string& reason) {
  auto& interp = tk::Interp::get();
  // The pixels are read back from the window, so it is brought to the front and drawn before the
  // first strip.
  interp.call({"raise", _top.path()});
  interp.update();
  const std::string before = interp.call_list({_canvas.path(), "yview"}).at(0);
  const int total = std::max(1, _content_height);
  const int view = std::max(1, _canvas.winfo_int("height"));
  const int width = _canvas.winfo_int("width");
  const std::string strips = interp.call({"image", "create", "photo"});
  const std::string picture = interp.call({"image", "create", "photo"});
  bool ok = true;
  for (int y = 0; ok; y += view) {
    _canvas.call({"yview", "moveto", std::to_string(static_cast<double>(y) / total)});
    // All events, not only idle work: the canvas draws on its Expose event.
    interp.update();
    // Asks where the canvas really went, as the last step stops at the end of the scroll region.
    // With 1000 pixels in views of 400 the tops are 0, 400 and 600, not 800; the overlap is just
    // painted twice.
    const int top = static_cast<int>(std::lround(std::stod(_canvas.call({"canvasy", "0"}))));
    ok = tk::window_into_photo(_canvas.path(), strips, 0, top, reason);
    if (top + view >= total) break;
  }
  if (ok) {
    // Copies the chart's own height, which cuts off the blank area when the view is taller than
    // the chart.
    interp.call(
        {picture, "copy", strips, "-from", "0", "0", std::to_string(width), std::to_string(total)});
    ok = tk::photo_png(picture, png, reason);
  }
  // Runs after a failure too: the view goes back to its place and both images are deleted, as Tk
  // keeps a photo until told otherwise.
  _canvas.call({"yview", "moveto", before});
  interp.try_call({"image", "delete", strips});
  interp.try_call({"image", "delete", picture});
  return ok;
}

}  // namespace ordinex
