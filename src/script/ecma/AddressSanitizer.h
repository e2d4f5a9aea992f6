#pragma once

// KELVRA_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer: GCC says so with __SANITIZE_ADDRESS__,
// clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define KELVRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVRA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KELVRA_ADDRESS_SANITIZER
#define KELVRA_ADDRESS_SANITIZER 0
#endif
