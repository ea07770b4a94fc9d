// Pages render in the client only; the fallback index page boots every route.
export const ssr = false;
export const prerender = false;
