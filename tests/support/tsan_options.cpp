// The test programs under ThreadSanitizer: a report ends the process that makes it at once, with a
// status no test expects (testproc::Child::kThreadSanitizerReport). A forked child ends with _exit,
// which would never turn its reports into the usual failing status.
extern "C" const char* __tsan_default_options() {
  return "halt_on_error=1:exitcode=66";
}
