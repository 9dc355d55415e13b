// The functions the Java side calls, with arguments no sane Java side sends: null and broken
// strings, lone surrogates, byte counts that are negative or larger than the array, huge arrays,
// odd ids and NaN joystick values. A stand-in JNIEnv answers the few JNI calls they make and
// traps on any read past an array's end, the way the VM would throw.
#include <jni.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Ref.h"
#include "JavaNativeExports.h"
#include "vexaadsorig/VexaAds.h"
#include "vexaadsorig/VexaAds2Interface.h"

namespace {

// The game sees this as a jstring: the object's address is cast to the handle and cast back in the
// functions below. It therefore has to outlive every call that is given the handle. The units are
// arbitrary UTF-16, so unpaired surrogates are normal here.
struct FakeString {
    std::u16string chars;
    bool unavailable = false;  // GetStringChars fails, as on out-of-memory
};

// Stands behind a jbyteArray in the same way. Keeping the claimed length apart from the stored
// bytes lets an array claim 64 MiB while holding at most 1020 real bytes.
struct FakeArray {
    std::vector<jbyte> bytes;
    jsize claimedLength = 0;  // what GetArrayLength answers; the bytes past bytes.size() read as zero
};

jsize JNICALL getStringLength(JNIEnv*, jstring s) {
    return static_cast<jsize>(reinterpret_cast<FakeString*>(s)->chars.size());
}
const jchar* JNICALL getStringChars(JNIEnv*, jstring s, jboolean* isCopy) {
    if (isCopy) *isCopy = JNI_TRUE;
    FakeString* f = reinterpret_cast<FakeString*>(s);
    // Fails before anything is allocated, so there is nothing to release after a null result.
    if (f->unavailable) return nullptr;
    // Each call hands out a new heap block. JNI promises no terminator, so the extra last unit is
    // left unset and the length has to come from GetStringLength.
    jchar* copy = new jchar[f->chars.size() + 1];
    std::memcpy(copy, f->chars.data(), f->chars.size() * sizeof(jchar));
    return copy;
}
// Takes only pointers handed out by getStringChars, which allocates with new[].
void JNICALL releaseStringChars(JNIEnv*, jstring, const jchar* chars) {
    delete[] chars;
}
jsize JNICALL getArrayLength(JNIEnv*, jarray a) {
    return reinterpret_cast<FakeArray*>(a)->claimedLength;
}
void JNICALL getByteArrayRegion(JNIEnv*, jbyteArray a, jsize start, jsize length, jbyte* out) {
    FakeArray* f = reinterpret_cast<FakeArray*>(a);
    // Compares against claimedLength - length because start + length could overflow a jsize. With
    // a claimed length of 10, start 8 and length 3, 8 > 7 traps, while length 2 passes.
    if (start < 0 || length < 0 || start > f->claimedLength - length) __builtin_trap();  // the VM would throw
    for (jsize i = 0; i < length; ++i) {
        const size_t at = static_cast<size_t>(start + i);
        out[i] = at < f->bytes.size() ? f->bytes[at] : 0;
    }
}
// No exception is ever pending, not even after GetStringChars has returned null, and
// exceptionOccurred agrees with that.
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return JNI_FALSE;
}
jthrowable JNICALL exceptionOccurred(JNIEnv*) {
    return nullptr;
}
void JNICALL exceptionClear(JNIEnv*) {}
void JNICALL exceptionDescribe(JNIEnv*) {}
void JNICALL deleteLocalRef(JNIEnv*, jobject) {}

// Builds the function table and the environment once; both are static, so the pointer stays valid
// for the whole process.
JNIEnv* fakeEnv() {
    static JNINativeInterface_ table = [] {
        JNINativeInterface_ t;
        std::memset(&t, 0, sizeof t);
        t.GetStringLength = getStringLength;
        t.GetStringChars = getStringChars;
        t.ReleaseStringChars = releaseStringChars;
        t.GetArrayLength = getArrayLength;
        t.GetByteArrayRegion = getByteArrayRegion;
        t.ExceptionCheck = exceptionCheck;
        t.ExceptionOccurred = exceptionOccurred;
        t.ExceptionClear = exceptionClear;
        t.ExceptionDescribe = exceptionDescribe;
        t.DeleteLocalRef = deleteLocalRef;
        return t;
    }();
    static JNIEnv env{&table};
    return &env;
}

// Reads the input front to back; past its end everything is zero.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint8_t byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // Most significant byte first: 00 00 01 02 gives 258. If the input ends early the low bytes
    // are zero, so a single remaining 05 gives 0x05000000. The shifts work on an unsigned value to
    // stay well defined.
    int32_t int32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return static_cast<int32_t>(v);
    }
    // Reinterprets four bytes as a float, so every bit pattern can occur, including infinities and
    // NaN (7F C0 00 00, for example).
    float real() {
        const int32_t bits = int32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Cannot wrap around, because byte() stops advancing mAt at mSize.
    size_t remaining() const { return mSize - mAt; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// The first byte picks the case: a multiple of 8 gives a null string, remainder 1 a string whose
// characters cannot be fetched, anything else a readable one. The result points into holder, which
// the caller must keep alive.
jstring makeString(Reader& in, FakeString& holder) {
    const uint8_t kind = in.byte();
    if (kind % 8 == 0) return nullptr;
    holder.unavailable = kind % 8 == 1;
    // Every unit takes two bytes, hence half of what remains. A length byte of 200 asks for 400
    // units, but with 100 bytes left only 50 are made.
    const size_t n = std::min<size_t>(in.byte() * 2u, in.remaining() / 2);
    for (size_t i = 0; i < n; ++i) {
        const char16_t hi = in.byte(), lo = in.byte();
        holder.chars.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    return reinterpret_cast<jstring>(&holder);
}

// Works like makeString, with remainder 1 producing the array that claims far more than it holds.
jbyteArray makeArray(Reader& in, FakeArray& holder) {
    const uint8_t kind = in.byte();
    if (kind % 8 == 0) return nullptr;
    const size_t n = std::min<size_t>(in.byte() * 4u, in.remaining());
    for (size_t i = 0; i < n; ++i) holder.bytes.push_back(static_cast<jbyte>(in.byte()));
    // Now and then an array far larger than any picture the game takes.
    holder.claimedLength = kind % 8 == 1 ? (64 << 20) : static_cast<jsize>(holder.bytes.size());
    return reinterpret_cast<jbyteArray>(&holder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpOnce();
    // Runs once per process, so the store and both ad modules keep their state from one input to
    // the next. It comes after setUpOnce, which sets the paths and the main thread.
    static const bool modules = [] {
        engine::KeyValueStore::setShared(engine::createMemoryStore());
        VexaAds::getInstance(true);
        VexaAds2Interface::getInstance();
        return true;
    }();
    (void)modules;

    JNIEnv* env = fakeEnv();
    Reader in(data, size);
    // At most eight calls per input keep a run short, and an empty input makes none.
    for (int call = 0; call < 8 && in.remaining() > 0; ++call) {
        // Fresh holders for each call; the handles made from them are valid only until this
        // iteration ends.
        FakeString s;
        FakeArray a;
        const uint8_t which = in.byte();
        switch (which % 16) {
            case 0: Java_com_vexaworks_common_AdModule_adReceivedSuccessfully(env, nullptr, in.int32()); break;
            case 1: {
                // Read in a statement of its own because C++ leaves the evaluation order of
                // arguments open. Otherwise the same input could mean different calls with
                // different compilers.
                const jint type = in.int32();
                Java_com_vexaworks_common_AdModule_adFailedToReceive(env, nullptr, type, makeString(in, s));
                break;
            }
            case 2: Java_com_vexaworks_common_AdModule_rewardedAdWatchedSuccessfully(env, nullptr); break;
            case 3: Java_com_vexaworks_common_AdModule_onRewardedAdFailedToShow(env, nullptr, in.int32()); break;
            case 4: Java_com_vexaworks_common_AdModule_onAdDisplayedNATIVE(env, nullptr); break;
            case 5: Java_com_vexaworks_common_AdModule_onAdClosedNATIVE(env, nullptr); break;
            case 6: {
                jstring page = makeString(in, s);
                Java_com_vexaworks_common_Common_htmlPageReceived(env, nullptr, page, in.int32());
                break;
            }
            case 7: Java_com_vexaworks_common_Common_failedToGetHtmlPage(env, nullptr, in.int32()); break;
            case 8: {
                const jboolean finished = in.byte() & 1;
                Java_com_vexaworks_common_Common_inputChanged(env, nullptr, finished, makeString(in, s));
                break;
            }
            case 9:
            case 10: {
                // The remainder keeps the sign, so ids run from -4 to 4: small valid-looking ones,
                // zero and negatives.
                const jint id = in.int32() % 5;
                jstring url = makeString(in, s);
                jbyteArray bytes = makeArray(in, a);
                // One byte value in four gives an arbitrary length, which may be negative or
                // larger than the array. The others give the number of stored bytes, which is 0
                // for a null array.
                const jint length = in.byte() % 4 == 0 ? in.int32() : static_cast<jint>(a.bytes.size());
                if (which % 16 == 9)
                    Java_com_vexaworks_common_VexaAdsOriginal_adDataAcquired(env, nullptr, id, url, bytes, length);
                else
                    Java_com_vexaworks_common_VexaAds2_adDataAcquired(env, nullptr, id, url, bytes, length);
                break;
            }
            case 11: Java_com_vexaworks_common_VexaAdsOriginal_doNotShowAds(env, nullptr); break;
            case 12: Java_com_vexaworks_common_VexaAds2_showAdWithId(env, nullptr, in.int32()); break;
            case 13: Java_com_vexaworks_common_VexaAds2_isAdWithIdAlreadyDownloaded(env, nullptr, in.int32()); break;
            case 14: Java_com_vexaworks_common_VexaAds2_clearCurrentlyVisibleAdList(env, nullptr); break;
            // Reached only by remainder 15, since the cases above cover 0 to 14. One more byte
            // then picks the joystick, key-down or key-up call.
            default: {
                const float x = in.real(), y = in.real();
                const jint device = in.int32();
                switch (in.byte() % 3) {
                    case 0:
                        Java_com_vexaworks_gamecontroller_VexaGameController_setJoystickValueNATIVE(env, nullptr, x, y,
                                                                                                  device);
                        break;
                    case 1:
                        Java_com_vexaworks_gamecontroller_VexaGameController_setKeyDownNATIVE(env, nullptr, in.int32(),
                                                                                             device);
                        break;
                    default:
                        Java_com_vexaworks_gamecontroller_VexaGameController_setKeyUpNATIVE(env, nullptr, in.int32(),
                                                                                           device);
                        break;
                }
            }
        }
    }
    // No frame loop runs here to empty the pool, so objects autoreleased during the calls are let
    // go once per input.
    engine::AutoreleasePool::instance().drain();
    return 0;
}
