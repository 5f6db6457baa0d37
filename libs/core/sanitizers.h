#pragma once
// Whether this build checks addresses (AddressSanitizer). gcc says so with
// __SANITIZE_ADDRESS__, clang only through __has_feature, so code that must
// know (a test that asks malloc for more than the sanitizer allows) asks here.
#if defined(__SANITIZE_ADDRESS__)
#define TVK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVK_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TVK_ADDRESS_SANITIZER
#define TVK_ADDRESS_SANITIZER 0
#endif
