/* The entry into the application library that the Windows host program loads: plain C, so that
 * the host (Win32, no Qt) and the application (Qt) share no C++ types across the library edge.
 *
 * The host loads the library by its absolute path and calls the one exported function
 * `pavlune_application_main` on its UI thread, handing it the host's channel. The function runs
 * the application's event loop on that thread and returns when the application ends; the
 * channel stays valid until then. */
#ifndef PAVLUNE_PLATFORM_HOST_ENTRY_H
#define PAVLUNE_PLATFORM_HOST_ENTRY_H

#ifdef __cplusplus
extern "C" {
#endif

/* Answers of `PavluneHost.invoke`. */
enum {
    PAVLUNE_HOST_DONE = 0,            /* done; no value comes back */
    PAVLUNE_HOST_NOT_IMPLEMENTED = 1, /* the host does not know the method */
};

/* The host's side of the channel "pavlune/splash". */
typedef struct PavluneHost
{
    /* The size of this structure as the host knows it, so that a later host can add members. */
    unsigned int size;
    void *context;
    /* Calls `method` (UTF-8, NUL-terminated, compared exactly) without arguments: "close"
     * removes the host's splash, "releaseInstance" releases the single-instance lock; every
     * other method answers PAVLUNE_HOST_NOT_IMPLEMENTED. Only on the host's UI thread. */
    int (*invoke)(void *context, const char *method);
} PavluneHost;

/* The exported entry point: the application's exit code (0 for a normal end). */
typedef int (*PavluneApplicationMain)(const PavluneHost *host);

#define PAVLUNE_APPLICATION_MAIN_NAME "pavlune_application_main"

#ifdef __cplusplus
}
#endif

#endif
