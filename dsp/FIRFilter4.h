#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace hushkite::dsp
{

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
  // Whether any delay line holds a NaN or an infinity, which would reach the outputs of the
  // windows it lies in.
  bool HasNonFiniteSamples() const;

  // Exactly one Process call per sample: each moves the shared write position once. The
  // channels of a call go through the taps side by side, each with its own sum, so Process2
  // and Process4 give channel for channel the same bits as Process1.
  void Process1(float in1, float& out1);
  void Process2(float in1, float in2, float& out1, float& out2);
  void Process4(float in1, float in2, float in3, float in4,
                float& out1, float& out2, float& out3, float& out4);

  // The same as n calls of Process1, Process2 or Process4, with the same results and the
  // same state afterwards, bit for bit, computed several samples at a time in SIMD lanes
  // (dsp/FIRFilter4Run.cpp). in[k] and out[k] belong to channel k + 1; the input and output
  // arrays must not overlap.
  void ProcessRun1(const float* in1, float* out1, int n);
  void ProcessRun2(const float* in1, const float* in2, float* out1, float* out2, int n);
  void ProcessRun4(const float* const in[4], float* const out[4], int n);

  // The output of the window of 2M + 1 samples at w as each Process call sums it for each of
  // its channels: the taps folded so each symmetric pair shares one multiplication, summed in
  // increasing i from 0, then the centre tap.
  static float SumWindow(const float* w, const float* h, int M)
  {
    float acc = 0.0f;
    for (int i = 0; i < M; ++i)
      acc += h[i] * (w[i] + w[2 * M - i]);
    return acc + h[M] * w[M];
  }

  const std::vector<float>& GetCoefficients() const { return mCoefficients; }
  // Delay line 1 to 4 (mBuffer1 to mBuffer4).
  const std::vector<float>& GetBuffer(int number) const;
  int GetWritePos() const { return mWritePos; }
  int GetNumTaps() const { return mNumTaps; }
  int GetOrder() const { return mOrder; }
  float GetSampleRate() const { return mSampleRate; }

private:
  std::array<std::vector<float>*, 4> Lines() { return {&mBuffer1, &mBuffer2, &mBuffer3, &mBuffer4}; }
  // One Process call on the first kChannels lines.
  template <size_t kChannels>
  void ProcessChannels(const float (&in)[kChannels], float (&out)[kChannels]);
  // n Process calls on the first numLines lines, block-wise.
  void RunChannels(int numLines, const float* const in[], float* const out[], int n);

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

} // namespace hushkite::dsp
