/*
 * Carries a key from Java to the text table and the text back, converting between Java's UTF-16
 * and the table's UTF-8 on the way. The native method turns the key into UTF-8, looks it up
 * through getStringFromXml and builds a new Java string from the result. Both converters put
 * U+FFFD where input is broken and go on, so one bad byte does not cost the rest of the text.
 */
#include "localization/LocalizationJni.h"

#include "localization/Localization.h"

#ifdef RALLOX2_HAVE_JNI
#include <jni.h>
#endif

namespace LocalizationJni {
namespace {
const char16_t kReplacement = 0xFFFD;

// Writes one to four bytes: the lead byte carries the length and the top bits, each following byte
// six more bits. U+20AC takes the third branch and gives E2 82 AC. Surrogates are not checked
// here, so the caller has to sort them out first.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for the whole result, since no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        char32_t minimum;
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            // The range starts at C2 because C0 and C1 could begin only overlong forms. They fall
            // to the last branch, as do stray continuation bytes and lead bytes above F4.
            extra = 1, cp = b & 0x1F, minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, cp = b & 0x0F, minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, cp = b & 0x07, minimum = 0x10000;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            // Stops at the end of the text or at a byte not of the form 10xxxxxx and leaves j
            // there. E2 82 41 thus gives one U+FFFD and then the letter A.
            if (j >= n || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += kReplacement;
            // Go on at the first byte that did not belong to the broken sequence.
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves F600: its upper ten bits, 3D, give D83D and its lower ten, 200, give
            // DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i = j;
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Undoes the split: D83D DE00 gives, in hex, 10000 + F400 + 200 = 1F600. The second
            // unit is used up here, so the index moves once more.
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace LocalizationJni

// The temporary string made from key may die on return, because a missing key is answered from the
// copy kept with the table.
const char* getStringFromXml(const char* key) {
    if (!key) return "";
    return Localization::getC(key);
}

#ifdef RALLOX2_HAVE_JNI
// Java: com.vexaworks.common.Common.getString(String key). A missing key comes back as itself.
extern "C" JNIEXPORT jstring JNICALL Java_com_vexaworks_common_Common_getString(JNIEnv* env, jclass, jstring key) {
    if (!env) return nullptr;
    const char* result = "";
    std::string keyUtf8;
    if (key) {
        const jsize length = env->GetStringLength(key);
        const jchar* chars = env->GetStringChars(key, nullptr);
        // Out of memory: Java has an exception pending and gets it back with no answer.
        if (!chars) return nullptr;
        // The length is passed along because GetStringChars does not promise a terminator, and the
        // copy is made before the characters are released.
        keyUtf8 = LocalizationJni::utf16ToUtf8(
            std::u16string(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length)));
        env->ReleaseStringChars(key, chars);
        result = getStringFromXml(keyUtf8.c_str());
    }
    // Built from UTF-16 rather than with NewStringUTF, which takes only Java's own UTF-8 dialect
    // and misbehaves on anything else a language file may hold.
    const std::u16string text = LocalizationJni::utf8ToUtf16(result);
    return env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
}
#endif
