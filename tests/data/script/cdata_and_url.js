print('url file read');
function initialize() { print('url file runs'); }
