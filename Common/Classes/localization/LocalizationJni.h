#pragma once
// Text conversions for handing texts to and from the Java side. Java strings are UTF-16; our texts
// are UTF-8 as read from the language files, which may hold bytes that are not valid UTF-8.
#include <string>

namespace LocalizationJni {

// Invalid or truncated sequences become U+FFFD; characters beyond the BMP become surrogate pairs.
std::u16string utf8ToUtf16(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace LocalizationJni

#ifdef RALLOX2_HAVE_JNI
#include <jni.h>
// Native method of com.vexaworks.common.Common: String getString(String key).
extern "C" JNIEXPORT jstring JNICALL Java_com_vexaworks_common_Common_getString(JNIEnv* env, jclass clazz, jstring key);
#endif
