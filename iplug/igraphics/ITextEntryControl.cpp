/*
 * Edits the value entry's text as UTF-8 bytes with a byte caret, and draws it. OnKeyDown turns
 * each key into an edit or a caret move, and typed text goes through InsertText. Moves and
 * erasures step over continuation bytes so that the caret stays on a character boundary. While
 * mReplaceAll is set, the text is drawn selected and the first insertion, Backspace or Delete
 * empties it. Each used key marks the control dirty.
 */
#include "iplug/igraphics/ITextEntryControl.h"

#include "iplug/igraphics/IGraphics.h"

namespace iplug {
namespace igraphics {

namespace {

// A byte of the form 10xxxxxx continues a multi-byte character; e.g. 0xA9 & 0xC0 gives 0x80.
bool IsContinuationByte(char c)
{
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

// A null str gives an empty text; the caret starts after its last byte.
ITextEntryControl::ITextEntryControl(const IRECT& bounds, const IText& text, const char* str)
  : IControl(bounds), mString(str ? str : ""), mCaret(static_cast<int>(mString.size()))
{
  mText = text;
}

void ITextEntryControl::Draw(IGraphics& g)
{
  g.FillRect(mText.mTextEntryBGColor, mRECT);
  g.DrawRect(mText.mTextEntryFGColor, mRECT, nullptr, 1.0f);
  IText style = mText;
  style.mFGColor = mText.mTextEntryFGColor;
  style.mVAlign = EVAlign::Middle;
  const IRECT inner(mRECT.L + 3.0f, mRECT.T, mRECT.R - 3.0f, mRECT.B);

  // The whole proposed text is shown selected until the first key replaces it.
  IRECT textBox = inner;
  // The caret position below is measured from textBox's left edge as MeasureText leaves it.
  g.MeasureText(style, mString.c_str(), textBox);
  if (mReplaceAll && !mString.empty())
  {
    g.FillRect(IColor(255, 51, 153, 255), IRECT(textBox.L, textBox.T, textBox.R, textBox.B));
    style.mFGColor = COLOR_WHITE;
  }
  g.DrawText(style, mString.c_str(), inner);
  if (!mReplaceAll || mString.empty())
  {
    const std::string head = mString.substr(0, static_cast<size_t>(mCaret));
    IRECT headBox = inner;
    g.MeasureText(style, head.c_str(), headBox);
    // E.g. a text box starting at 10 with 24 units of text before the caret puts the caret at 34.
    const float caretX = textBox.L + (headBox.R - headBox.L);
    g.DrawLine(mText.mTextEntryFGColor, caretX, textBox.T + 2.0f, caretX, textBox.B - 2.0f, nullptr, 1.0f);
  }
}

void ITextEntryControl::InsertText(const std::string& utf8)
{
  if (mReplaceAll)
  {
    mString.clear();
    mCaret = 0;
    mReplaceAll = false;
  }
  mString.insert(static_cast<size_t>(mCaret), utf8);
  mCaret += static_cast<int>(utf8.size());
}

bool ITextEntryControl::OnKeyDown(const IKeyPress& key)
{
  bool used = true;
  switch (key.mKey)
  {
    case IKeyPress::kBackspace:
      if (mReplaceAll)
      {
        mString.clear();
        mCaret = 0;
      }
      else if (mCaret > 0)
      {
        int start = mCaret - 1;
        // Backs up to the lead byte: with "é" (0xC3 0xA9) and caret 2, start goes 1 then 0,
        // erasing both bytes.
        while (start > 0 && IsContinuationByte(mString[static_cast<size_t>(start)]))
          --start;
        mString.erase(static_cast<size_t>(start), static_cast<size_t>(mCaret - start));
        mCaret = start;
      }
      break;
    case IKeyPress::kDelete:
      if (mReplaceAll)
      {
        mString.clear();
        mCaret = 0;
      }
      else if (mCaret < static_cast<int>(mString.size()))
      {
        // Skips the continuation bytes of the character after the caret, so that its lead byte and
        // all of its continuation bytes are erased together.
        int end = mCaret + 1;
        while (end < static_cast<int>(mString.size()) && IsContinuationByte(mString[static_cast<size_t>(end)]))
          ++end;
        mString.erase(static_cast<size_t>(mCaret), static_cast<size_t>(end - mCaret));
      }
      break;
    case IKeyPress::kLeft:
      while (mCaret > 0)
      {
        --mCaret;
        if (!IsContinuationByte(mString[static_cast<size_t>(mCaret)]))
          break;
      }
      break;
    case IKeyPress::kRight:
      while (mCaret < static_cast<int>(mString.size()))
      {
        ++mCaret;
        if (mCaret == static_cast<int>(mString.size()) || !IsContinuationByte(mString[static_cast<size_t>(mCaret)]))
          break;
      }
      break;
    case IKeyPress::kHome:
      mCaret = 0;
      break;
    case IKeyPress::kEnd:
      mCaret = static_cast<int>(mString.size());
      break;
    case IKeyPress::kNone:
      // A key with no text, or whose text begins with a control byte, is not used and leaves
      // mReplaceAll unchanged.
      if (key.mUTF8.empty() || static_cast<unsigned char>(key.mUTF8[0]) < 0x20)
        return false;
      InsertText(key.mUTF8);
      break;
    default:
      used = false;
      break;
  }
  if (used)
  {
    // Typed text already cleared the flag in InsertText; arrows, Home and End clear it without
    // emptying the text.
    if (key.mKey != IKeyPress::kNone)
      mReplaceAll = false;
    SetDirty(false);
  }
  return used;
}

} // namespace igraphics
} // namespace iplug
