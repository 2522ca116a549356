/*
 * Fills two labels from a snapshot of the model, either at once or through a background job whose
 * result comes back to show on the GUI thread.
 */
#include "mvc_view/robustness_lines.h"

#include <utility>

#include "model.h"
#include "mvc_view/screen_host.h"

namespace ordinex {

void RobustnessLines::init(const tk::Widget& master, int row, AutomationNames& names) {
  auto make = [&](int at, const std::string& name) {
    auto label = tk::Widget::create(
        "label", master, {"-text", "", "-anchor", "w", "-font", ScreenHost::font}, "rob");
    label.grid({"-row", std::to_string(at), "-column", "0", "-columnspan", "6", "-sticky", "w"});
    names.set_name(label, name);
    return label;
  };
  _robust = make(row, "results-robust");
  _flip = make(row + 1, "results-flip");
}

void RobustnessLines::refresh(const Model& model, const std::vector<std::string>& order) {
  RobustnessInput input = WeightRobustness::snapshot(model, order);
  // Exactly 1,000,000 steps still count inline, and an input that is not rankable does so whatever
  // its size.
  if (WeightRobustness::work(input) <= kInlineWork || !WeightRobustness::rankable(input)) {
    // Without this, a larger count started earlier could finish later and overwrite the newer
    // lines.
    _job.stop();
    show(*WeightRobustness::lines(input));
    return;
  }
  show({kPending, kPending});
  _job.start(
      [this, input = std::move(input)](const std::atomic<bool>& cancel) -> LatestJob::Deliver {
        auto lines = WeightRobustness::lines(input, &cancel);
        // No lines means the count gave up, and the empty Deliver leaves the labels alone.
        if (!lines) return {};
        return [this, lines = *lines] { show(lines); };
      });
}

void RobustnessLines::show(const WeightRobustness::Lines& lines) {
  // Does nothing before init has made the labels or once Tk has destroyed the first.
  if (!_robust.valid() || !_robust.exists()) return;
  _robust.configure({"-text", lines.robust});
  _flip.configure({"-text", lines.flip});
}

}  // namespace ordinex
