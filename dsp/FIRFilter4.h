#pragma once

#include <vector>

// Linear-phase FIR high-pass of odd length 2M + 1 (a Kaiser-windowed sinc low-pass,
// spectrally inverted) for up to four channels sharing one set of taps and one write
// position. Its group delay is exactly M samples. Only the constructor and SetUpFilter
// allocate; the design (SetFilterFreq), ClearAudioBuffers and the Process calls do not
// and may run on the audio thread.
class FIRFilter4
{
public:
  FIRFilter4();

  // Sizes the filter for half length M, restarts the write position and designs the
  // taps. Samples already in the delay lines stay at their indices.
  void SetUpFilter(int M, float fc, float rate);
  // Designs the taps for cutoff fc at the stored size and rate; history is kept.
  void SetFilterFreq(float fc);
  // The first ten terms of the power series of I0(x), the Kaiser window's function.
  float Bessel(float x) const;
  int GetLatency() const;
  // Zeroes the four delay lines; the taps and the write position stay.
  void ClearAudioBuffers();

  // Exactly one Process call per sample: each moves the shared write position once.
  void Process1(float in1, float& out1);
  void Process2(float in1, float in2, float& out1, float& out2);
  void Process4(float in1, float in2, float in3, float in4,
                float& out1, float& out2, float& out3, float& out4);

  // Each sample is stored twice, at p and p + N, so the 2M + 1 latest samples always lie
  // contiguous at p .. p + 2M and the sum needs no index wrap.
  std::vector<float> mBuffer1;
  std::vector<float> mBuffer2;
  std::vector<float> mBuffer3;
  std::vector<float> mBuffer4;
  std::vector<float> mCoefficients;
  int mWritePos = 0;
  int mNumTaps = 0;
  int mOrder = 0;
  int mLatency = 0;
  float mSampleRate = 44100.0f;
};
