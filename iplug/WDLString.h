#pragma once
// A small growable text, the string type through which the framework hands out display texts.
// It is used on the parameter and user-interface threads only (it may allocate).

#include <string>

class WDL_String
{
public:
  WDL_String() = default;
  explicit WDL_String(const char* text) { Set(text); }

  void Set(const char* text) { mText = text ? text : ""; }
  void Append(const char* text) { mText += text ? text : ""; }
  void Clear() { mText.clear(); }

  const char* Get() const { return mText.c_str(); }
  int GetLength() const { return static_cast<int>(mText.size()); }

private:
  std::string mText;
};
