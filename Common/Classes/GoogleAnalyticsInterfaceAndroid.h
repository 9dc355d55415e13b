/*
 * Declares the Android form of the analytics interface: the Impl overrides send through Java,
 * while BaseClassAndroid holds the class binding they use.
 */
#pragma once
// Analytics through the Java class com/vexaworks/common/VexaAnalytics.
#include "BaseClassAndroid.h"
#include "GoogleAnalyticsInterface.h"

class GoogleAnalyticsInterfaceAndroid : public GoogleAnalyticsInterface, public BaseClassAndroid {
public:
    GoogleAnalyticsInterfaceAndroid();

    // The qualified name calls the base version directly; a plain pause() would call this override
    // again without end.
    void pause() override { BaseClassAndroid::pause(); }
    void resume() override { BaseClassAndroid::resume(); }

protected:
    void sendViewImpl(const std::string& name) override;
    void sendEventImpl(const std::string& category, const std::string& action, const std::string& label,
                       int value) override;
    void setCustomMetricImpl(int index, int value) override;
    void setCustomDimensionImpl(int index, const std::string& text) override;
    void dispatchImpl() override;
};
