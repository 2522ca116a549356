#include "mvc_view/chart_window.h"

#include <algorithm>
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
constexpr const char* kTextColour = "#000000";
constexpr const char* kBackground = "#ffffff";

double linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const std::string& hex) {
  const auto part = [&](int at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
  return 0.2126 * linear(part(1)) + 0.7152 * linear(part(3)) + 0.0722 * linear(part(5));
}

std::string document_name(const Model& model) {
  if (!model.curr_file || model.curr_file->empty()) return "";
  return std::filesystem::path(*model.curr_file).filename().string();
}

int text_width(const std::string& text) {
  return std::stoi(tk::Interp::get().call({"font", "measure", ScreenHost::font, text}));
}

}  // namespace

const std::vector<std::string>& ChartWindow::palette() {
  static const std::vector<std::string> colours = {"#e69f00", "#56b4e9", "#009e73", "#f0e442",
                                                   "#0072b2", "#d55e00", "#cc79a7"};
  return colours;
}

double ChartWindow::contrast(const std::string& a, const std::string& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ChartWindow::text_colour_on(const std::string& background) {
  return contrast(background, "#000000") >= contrast(background, "#ffffff") ? "#000000" : "#ffffff";
}

ChartWindow::~ChartWindow() { close(); }

bool ChartWindow::is_open() const { return _top.valid() && _top.exists(); }

void ChartWindow::open(const Model& model, const std::vector<std::string>& order) {
  if (!is_open()) build();
  tk::Interp::get().call({"wm", "deiconify", _top.path()});
  tk::Interp::get().call({"raise", _top.path()});
  refresh(model, order);
}

void ChartWindow::close() {
  _job.stop();
  if (_top.valid()) _top.destroy();
  _top = _canvas = _table = tk::Widget();
}

void ChartWindow::build() {
  auto& interp = tk::Interp::get();
  _top = tk::Widget::create("toplevel", tk::Widget::root(), {}, "chart");
  _names.set_name(_top, "chart");
  interp.call({"wm", "protocol", _top.path(), "WM_DELETE_WINDOW",
               interp.add_command([this] { close(); }, _top.path())});

  auto save = tk::Widget::create("button", _top,
                                 {"-text", "Save picture...", "-font", ScreenHost::font}, "save");
  save.set_command([this] { save_picture(); });
  save.grid({"-row", "0", "-column", "0", "-sticky", "w", "-padx", "4", "-pady", "4"});
  _names.set_name(save, "chart-save");
  // Close and Escape leave the chart as the window manager's close button does.
  auto close_button =
      tk::Widget::create("button", _top, {"-text", "Close", "-font", ScreenHost::font}, "close");
  close_button.set_command([this] { close(); });
  close_button.grid({"-row", "0", "-column", "0", "-sticky", "e", "-padx", "4", "-pady", "4"});
  _names.set_name(close_button, "chart-close");
  _top.bind("<Escape>", [this](const tk::Args&) {
    close();
    return std::string();
  });

  _canvas = tk::Widget::create(
      "canvas", _top,
      {"-width", "640", "-height", "320", "-background", kBackground, "-highlightthickness", "0"},
      "cv");
  _canvas.grid({"-row", "1", "-column", "0", "-sticky", "nsew"});
  _names.set_name(_canvas, "chart-canvas");
  _canvas.bind("<Configure>", [this](const tk::Args&) {
    draw();
    return std::string();
  });

  _table = tk::Widget::create("frame", _top, {}, "tab");
  _table.grid({"-row", "2", "-column", "0", "-sticky", "w", "-padx", "4", "-pady", "4"});
  _names.set_name(_table, "chart-standings");

  interp.call({"grid", "rowconfigure", _top.path(), "1", "-weight", "1"});
  interp.call({"grid", "columnconfigure", _top.path(), "0", "-weight", "1"});
  place_beside_main_window();
}

// Right of the main window when the screen has room, so that neither hides the other.
void ChartWindow::place_beside_main_window() {
  const tk::Widget root = tk::Widget::root();
  const int x = root.winfo_int("rootx") + root.winfo_int("width") + 8;
  const int y = root.winfo_int("rooty");
  if (x + 400 > root.winfo_int("screenwidth")) return;
  tk::Interp::get().call({"wm", "geometry", _top.path(),
                          "+" + std::to_string(x) + "+" + std::to_string(std::max(y, 0))});
}

void ChartWindow::refresh(const Model& model, const std::vector<std::string>& order) {
  if (!is_open()) return;
  tk::Interp::get().call({"wm", "title", _top.path(), "Chart: " + document_name(model)});
  take(model, order);
  draw();
  count_standings(WeightRobustness::snapshot(model, order));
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
      bar.parts.push_back(
          n == 0 ? 0.0 : model.comps.rank_count(critid, taskid) * model.crits.rank(critid) / n);
      bar.scores.push_back(model.tasks.rank_for(critid, taskid));
    }
    _bars.push_back(std::move(bar));
  }
}

void ChartWindow::draw() {
  if (!is_open()) return;
  _canvas.call({"delete", "all"});
  const int width = std::max(_canvas.winfo_int("width"), 100);
  const int height = std::max(_canvas.winfo_int("height"), 60);
  const int top = draw_legend(width) + kPad;
  if (_bars.empty()) return;
  int label_width = 0;
  for (const Bar& bar : _bars) label_width = std::max(label_width, text_width(bar.name));
  label_width = std::min(label_width, width * 2 / 5);
  const int left = kPad + label_width + 6;
  const double scale = std::max(0.0, (width - left - kScoreWidth - kPad) / 100.0);
  const double row = std::max(6.0, static_cast<double>(height - top - kPad) / _bars.size());
  const int bar_height = std::max(4, static_cast<int>(row * 0.7));
  for (size_t i = 0; i < _bars.size(); ++i) {
    const int y = top + static_cast<int>(row * i + (row - bar_height) / 2);
    draw_bar(i, _bars[i], y, bar_height, left, scale);
  }
}

// Swatches and criterion names, wrapped to the width; returns the legend's bottom.
int ChartWindow::draw_legend(int width) {
  int x = kPad;
  int y = kPad;
  const int line = kSwatch + 8;
  for (size_t c = 0; c < _crit_names.size(); ++c) {
    const int need = kSwatch + 4 + text_width(_crit_names[c]) + 14;
    if (x > kPad && x + need > width - kPad) {
      x = kPad;
      y += line;
    }
    const std::string& colour = palette()[c % palette().size()];
    tk::Args swatch{"create",
                    "rectangle",
                    std::to_string(x),
                    std::to_string(y),
                    std::to_string(x + kSwatch),
                    std::to_string(y + kSwatch),
                    "-fill",
                    colour,
                    "-outline",
                    kTextColour,
                    "-tags",
                    "legend"};
    if (c >= palette().size()) swatch.insert(swatch.end(), {"-stipple", "gray50"});
    _canvas.call(swatch);
    _canvas.call({"create", "text", std::to_string(x + kSwatch + 4),
                  std::to_string(y + kSwatch / 2), "-text", _crit_names[c], "-anchor", "w", "-fill",
                  kTextColour, "-font", ScreenHost::font, "-tags", "legend"});
    x += need;
  }
  return _crit_names.empty() ? y : y + line;
}

void ChartWindow::draw_bar(size_t index, const Bar& bar, int y, int bar_height, int left,
                           double scale) {
  const std::string tag = "bar-" + std::to_string(index);
  const int y2 = y + bar_height;
  const int length = static_cast<int>(std::lround(bar.overall * scale));
  _canvas.call({"create", "text", std::to_string(left - 6), std::to_string(y + bar_height / 2),
                "-text", bar.name, "-anchor", "e", "-fill", kTextColour, "-font", ScreenHost::font,
                "-tags", "name " + tag});
  double total = 0;
  for (double part : bar.parts) total += part;
  double running = 0;
  int x = left;
  for (size_t c = 0; c < bar.parts.size() && total > 0; ++c) {
    running += bar.parts[c];
    const int end = left + static_cast<int>(std::lround(length * running / total));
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
    if (!stippled && end - x >= text_width(number) + 4 && bar_height >= 12) {
      _canvas.call({"create", "text", std::to_string((x + end) / 2),
                    std::to_string(y + bar_height / 2), "-text", number, "-fill",
                    text_colour_on(colour), "-font", ScreenHost::font, "-tags",
                    "segment-score " + tag});
    }
    x = end;
  }
  // The bar's outline: its whole length, also for a score of 0.
  _canvas.call({"create", "rectangle", std::to_string(left), std::to_string(y),
                std::to_string(left + length), std::to_string(y2), "-outline", kTextColour, "-tags",
                "bar " + tag});
  _canvas.call({"create", "text", std::to_string(left + length + 4),
                std::to_string(y + bar_height / 2), "-text", std::to_string(bar.overall), "-anchor",
                "w", "-fill", kTextColour, "-font", ScreenHost::font, "-tags", "score " + tag});
}

void ChartWindow::count_standings(RobustnessInput input) {
  if (WeightRobustness::work(input) <= RobustnessLines::kInlineWork) {
    _job.stop();
    const auto standings = WeightRobustness::standings(input);
    fill_standings(&*standings);
    return;
  }
  fill_standings(nullptr);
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
  for (const auto& child : tk::children(_table.path())) tk::Widget(child).destroy();
  auto cell = [&](int row, int col, const std::string& text, const std::string& name) {
    auto label = tk::Widget::create(
        "label", _table,
        {"-text", text, "-font", row == 0 ? ScreenHost::title_font : ScreenHost::font, "-anchor",
         col == 0 ? "w" : "e", "-padx", "6"},
        "c");
    label.grid({"-row", std::to_string(row), "-column", std::to_string(col), "-sticky", "ew"});
    if (!name.empty()) _names.set_name(label, name);
  };
  const char* headings[] = {"Task", "First", "Best", "Worst"};
  for (int col = 0; col < 4; ++col) cell(0, col, headings[col], "");
  for (size_t i = 0; i < _bars.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const std::string n = std::to_string(i);
    std::string first = RobustnessLines::kPending;
    std::string best = RobustnessLines::kPending;
    std::string worst = RobustnessLines::kPending;
    if (standings && standings->tasks.size() == _bars.size()) {
      const auto& standing = standings->tasks[i];
      first = (standings->sampled ? "about " : "") +
              WeightRobustness::percent_text(standing.first, standings->settings) + "%";
      best = std::to_string(standing.best);
      worst = std::to_string(standing.worst);
    } else if (standings) {
      first = best = worst = "";
    }
    cell(row, 0, _bars[i].name, "chart-task-" + n);
    cell(row, 1, first, "chart-first-" + n);
    cell(row, 2, best, "chart-best-" + n);
    cell(row, 3, worst, "chart-worst-" + n);
  }
}

void ChartWindow::save_picture() {
  if (!is_open()) return;
  const std::string path = _dialogs.file_save_picture(_top);
  if (path.empty()) return;
  std::string png;
  std::string reason;
  if (tk::window_png(_canvas.path(), png, reason) && DocumentFile::write(path, png, reason)) return;
  svc_core::log->err("chart: cannot save picture " + path + ": " + reason);
  _dialogs.picture_failed(_top, path, reason);
}

}  // namespace ordinex
