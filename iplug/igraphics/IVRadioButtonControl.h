#pragma once
// A row (or column) of radio buttons drawn with vectors, one per option of an enumerated
// parameter: a small button shape and the option's text in each cell. A press selects the
// option under the pointer. User-interface thread only.

#include <string>
#include <vector>

#include "iplug/igraphics/IControl.h"

namespace iplug {
namespace igraphics {

class IVRadioButtonControl : public IControl
{
public:
  // bounds: the whole row; options: one text per value of the parameter, value 0 first;
  // label: drawn above the row when the style shows labels; buttonSize: the button's side in
  // units (at most the cell's height).
  IVRadioButtonControl(const IRECT& bounds, int paramIdx, const std::vector<std::string>& options,
                       const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                       EVShape shape = EVShape::Rectangle, EDirection direction = EDirection::Vertical,
                       float buttonSize = 10.0f);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;

  int NOptions() const { return static_cast<int>(mOptions.size()); }
  // The option shown as chosen, from the value.
  int GetSelectedIdx() const;
  // The cell of an option, and the option under a point (-1 for none).
  IRECT GetCellRect(int optionIdx) const;
  int GetOptionIdxForPos(float x, float y) const;
  const IVStyle& GetStyle() const { return mStyle; }

private:
  std::vector<std::string> mOptions;
  std::string mLabel;
  IVStyle mStyle;
  EDirection mDirection;
  float mButtonSize;
  int mMouseOverIdx = -1;
};

} // namespace igraphics
} // namespace iplug
