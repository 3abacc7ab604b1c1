// The page's elements by id, and its one line of words to the visitor.
export const $ = (id) => document.getElementById(id);

export function say(text) { $("message").textContent = text; }
