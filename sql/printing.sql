/*
  Company database: the procedures that feed the printed documents (the
  entry ticket and the invoice). Runs after point_of_sale.sql.
*/
