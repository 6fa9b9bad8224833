#pragma once
// The value entry: a one-line text field that the graphics object opens over a control.
// Typing edits the text; Enter hands it to the control, Escape closes the field unchanged.
// User-interface thread only.

#include <string>

#include "iplug/igraphics/IControl.h"

namespace iplug {
namespace igraphics {

class ITextEntryControl : public IControl
{
public:
  ITextEntryControl(const IRECT& bounds, const IText& text, const char* str);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) override {}
  void OnMouseDblClick(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) override {}
  // Edits the text; true when the key was used.
  bool OnKeyDown(const IKeyPress& key);

  const std::string& GetString() const { return mString; }
  int GetCaret() const { return mCaret; }

private:
  void InsertText(const std::string& utf8);

  std::string mString;
  int mCaret; // byte position of the caret in mString
  bool mReplaceAll = true; // the first typed character replaces the whole proposed text
};

} // namespace igraphics
} // namespace iplug
