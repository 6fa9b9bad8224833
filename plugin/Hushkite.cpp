#include "plugin/Hushkite.h"

#include "plugin/HushkiteBandSplit.h"
#include "plugin/HushkiteConfig.h"

using namespace hushkite::dsp;

Hushkite::Hushkite(const iplug::InstanceInfo& info) : HushkitePluginAPI(info, MakeHushkiteConfig())
{
  // The members hold their construction values; each parameter takes its default from its
  // mirror.
  InitParameters();
  InstallEditor();

  // The biquads start zero-filled; the FIR and the delay lines at their placeholder sizes
  // until the first reset.
  mLowpass1 = new LowpassFilter2();
  mLowpass2 = new LowpassFilter2();
  mHighpass1 = new HighpassFilter2();
  mHighpass2 = new HighpassFilter2();
  mSidechainHighpass1 = new HighpassFilter2();
  mSidechainHighpass2 = new HighpassFilter2();
  mFIRFilter = new FIRFilter4();
  mRMSWindow = new FIRDelayComp1();
  mInputDelay = new FIRDelayComp4();
  mLookAheadDelay = new FIRDelayComp6();

  MakeFactoryPresets();

  // Every derived value exists before the first block, whatever the format: not every host
  // runs the framework's pass over all parameters before it processes.
  for (int i = 0; i < kParamCount; ++i)
    OnParamChange(i);
}

Hushkite::~Hushkite()
{
  delete mLowpass1;
  delete mLowpass2;
  delete mHighpass1;
  delete mHighpass2;
  delete mSidechainHighpass1;
  delete mSidechainHighpass2;
  delete mFIRFilter;
  delete mRMSWindow;
  delete mInputDelay;
  delete mLookAheadDelay;
}

hushkite::BandSplitFilters Hushkite::SplitFilters()
{
  return {*mLowpass1,          *mLowpass2,          *mHighpass1, *mHighpass2,
          *mSidechainHighpass1, *mSidechainHighpass2, *mFIRFilter, mBandSplitPoisoned};
}
