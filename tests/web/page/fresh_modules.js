// A module hook for the page's tests: each page loaded (main.js?page=N) gets its own copy of every
// module it imports, so that no state carries over from one test's page to the next.
export async function resolve(specifier, context, next) {
  const resolved = await next(specifier, context);
  const generation = context.parentURL && new URL(context.parentURL).searchParams.get("page");
  if (!generation || !specifier.startsWith("./")) return resolved;
  return { ...resolved, url: resolved.url + "?page=" + generation };
}
