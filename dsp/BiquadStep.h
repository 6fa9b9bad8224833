#pragma once

// The processing step that LowpassFilter2 and HighpassFilter2 share: one Direct Form I step on
// one channel's history, in single precision, summed in the fixed order
// ((((b0 x + b1 x1) + b2 x2) - a1 y1) - a2 y2) that decides the result to the bit. Updates the
// history (x2 <- x1, x1 <- x, y2 <- y1, y1 <- y) and the channel's last output.
inline void BiquadStep(float b0, float b1, float b2, float a1, float a2, float in, float& x1, float& x2, float& y1,
                       float& y2, float& lastOut)
{
  const float y = (((b0 * in + b1 * x1) + b2 * x2) - a1 * y1) - a2 * y2;
  lastOut = y;
  x2 = x1;
  x1 = in;
  y2 = y1;
  y1 = y;
}
