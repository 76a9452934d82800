// Finds a name of the reference by any part of it, in the list names.js holds, without a server:
// live under the box at the top of every page, and on search.html for the query ?q= gives.
// Without script the box's form still opens search.html, which then points to the index.
(function () {
  "use strict";
  var names = window.ZRK_NAMES || [];
  var LIMIT = 50;
  // Overloads share a name: their results show the declaration, which tells them apart.
  var uses = {};
  for (var n = 0; n < names.length; n++) uses[names[n][0]] = (uses[names[n][0]] || 0) + 1;

  // Every entry whose name holds the query, ignoring case: names that start with it first.
  function find(query) {
    var q = query.trim().toLowerCase();
    if (!q) return [];
    var starts = [], inside = [];
    for (var i = 0; i < names.length; i++) {
      var name = names[i][0].toLowerCase();
      var member = name.slice(name.lastIndexOf(".") + 1);
      if (name.indexOf(q) === 0 || member.indexOf(q) === 0) starts.push(names[i]);
      else if (name.indexOf(q) >= 0) inside.push(names[i]);
    }
    return starts.concat(inside);
  }

  function item(entry, root) {
    var li = document.createElement("li");
    var a = document.createElement("a");
    a.href = root + entry[3];
    a.title = entry[4];
    var code = document.createElement("code");
    code.textContent = uses[entry[0]] > 1 ? entry[0].replace(/[^.]*$/, entry[4]) : entry[0];
    a.appendChild(code);
    li.appendChild(a);
    li.appendChild(document.createTextNode(" " + entry[1] + ", " + entry[2]));
    return li;
  }

  // Fills LIST with what QUERY finds; returns how many were found.
  function show(list, query, root) {
    var found = find(query);
    while (list.firstChild) list.removeChild(list.firstChild);
    for (var i = 0; i < found.length && i < LIMIT; i++) list.appendChild(item(found[i], root));
    if (found.length > LIMIT) {
      var more = document.createElement("li");
      more.textContent = (found.length - LIMIT) + " more: type more of the name";
      list.appendChild(more);
    }
    return found.length;
  }

  var box = document.getElementById("q");
  if (box) {
    var list = box.parentNode.querySelector(".results");
    var root = box.getAttribute("data-root") || "";
    box.addEventListener("input", function () {
      var n = show(list, box.value, root);
      list.hidden = box.value.trim() === "";
      if (!list.hidden && n === 0) {
        var none = document.createElement("li");
        none.textContent = "No name holds \u201c" + box.value.trim() + "\u201d";
        list.appendChild(none);
      }
    });
    box.addEventListener("keydown", function (e) {
      if (e.key === "Escape") { box.value = ""; list.hidden = true; }
    });
  }

  var results = document.getElementById("search-results");
  if (results) {
    var query = new URLSearchParams(window.location.search).get("q") || "";
    var field = document.getElementById("page-q");
    field.value = query;
    var status = document.getElementById("search-status");
    if (query.trim()) {
      var n = show(results, query, "");
      status.textContent = n === 0 ? "No name holds \u201c" + query.trim() + "\u201d." :
        n + (n === 1 ? " name holds" : " names hold") + " \u201c" + query.trim() + "\u201d.";
    } else {
      status.textContent = "Type part of a class, method, property or global name.";
    }
  }
})();
